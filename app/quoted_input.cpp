#include "app/quoted_input.h"

namespace lb {

std::string quoted_input(std::string_view text, size_t longest) {
    size_t keep = text.size();
    if (keep > longest) {
        keep = longest;
        // Never end inside a UTF-8 letter: back off over its continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string out = "'";
    for (char ch : text.substr(0, keep)) {
        const auto c = static_cast<unsigned char>(ch);
        out += c < 0x20 || c == 0x7f ? '?' : ch;
    }
    out += "'";
    if (keep < text.size()) out.insert(out.size() - 1, "...").append(" (" + std::to_string(text.size()) + " bytes)");
    return out;
}

}  // namespace lb
