// libFuzzer target: the replay format (replay/replay.h), as a device stores it and as it travels
// in a link. The first byte chooses how the rest is read: as the replay's bytes, or as the
// base64url text of a link; and whether the bytes get their checksum made right first (bit 2),
// so that changed inputs reach the decoder behind it instead of stopping at the checksum. A
// replay that decodes stays within the limits and re-encodes to bytes that decode to the same
// replay; one that does not gets a one-line reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/crc32.h"
#include "replay/base64url.h"
#include "replay/replay.h"

namespace {

// The bytes with the last four replaced by the checksum of the others.
std::vector<uint8_t> resealed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(data, data + (size < 4 ? 0 : size - 4));
    const uint32_t sum = lb::crc32(out.data(), out.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(sum >> (8 * i)));
    return out;
}

void check(const uint8_t* data, size_t size) {
    const lb::ReplayLimits limits;
    lb::Replay replay;
    std::string error;
    if (!lb::decode_replay(data, size, replay, error, limits)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return;
    }
    if (replay.frame_count() > limits.max_frames || replay.game_seconds() > limits.max_seconds) std::abort();
    for (auto& frame : replay.frames)
        if (frame.touches.size() > limits.max_touches) std::abort();
    const std::vector<uint8_t> bytes = lb::encode_replay(replay);
    lb::Replay again;
    if (!lb::decode_replay(bytes, again, error, limits)) std::abort();
    if (lb::encode_replay(again) != bytes) std::abort();
    if (again.frame_count() != replay.frame_count()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        if (data[0] & 2) {
            const std::vector<uint8_t> bytes = resealed(data + 1, size - 1);
            check(bytes.data(), bytes.size());
        } else {
            check(data + 1, size - 1);
        }
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (auto bytes = lb::from_base64url(text)) {
        if (lb::from_base64url(lb::to_base64url(*bytes)) != bytes) std::abort();
        check(bytes->data(), bytes->size());
    }
    return 0;
}
