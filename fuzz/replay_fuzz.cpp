// libFuzzer target: the replay format (replay/replay.h), as a device stores it and as it travels
// in a link. The first byte chooses how the rest is read: as the replay's bytes, or as the
// base64url text of a link. A replay that decodes stays within the limits and re-encodes to
// bytes that decode to the same replay; one that does not gets a one-line reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "replay/base64url.h"
#include "replay/replay.h"

namespace {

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
        check(data + 1, size - 1);
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (auto bytes = lb::from_base64url(text)) {
        if (lb::from_base64url(lb::to_base64url(*bytes)) != bytes) std::abort();
        check(bytes->data(), bytes->size());
    }
    return 0;
}
