// libFuzzer target: the preference file's text form (platform/prefs/prefs_text.h).
// The first byte chooses how the rest is read: as a whole file, or as the lines above the
// checksum with a correct checksum added, so the fuzzer gets past the CRC into the entry parser.
// Whatever decodes must encode to a text that decodes to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/prefs/prefs_text.h"

namespace {

std::string with_checksum(const std::string& body) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", lb::prefs_text::crc32(body));
    return body + "crc32 " + crc + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) text = with_checksum(text);

    lb::prefs_text::Entries entries;
    std::string error;
    if (!lb::prefs_text::decode_file(text, entries, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string encoded = lb::prefs_text::encode_file(entries);
    lb::prefs_text::Entries again;
    if (!lb::prefs_text::decode_file(encoded, again, error)) std::abort();
    if (lb::prefs_text::encode_file(again) != encoded) std::abort();
    if (again.size() != entries.size()) std::abort();
    return 0;
}
