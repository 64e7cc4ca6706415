/*
 * Turns a random number into a display name, and checks the bytes of a display name. Generation
 * splits the number into three independent picks by division and remainder. The check decodes
 * UTF-8 one code point at a time and refuses the name at the first bad one.
 */
#include "services/player_names.h"

#include <array>
#include <string_view>

namespace lb {

namespace {
constexpr std::array<std::string_view, 12> kAdjEn{"Swift",  "Lucky", "Brave", "Sunny", "Jolly", "Clever",
                                                  "Mighty", "Happy", "Quick", "Calm",  "Bold",  "Merry"};
constexpr std::array<std::string_view, 12> kNounEn{"Forklift", "Crate",  "Trucker", "Loader", "Parcel", "Pallet",
                                                   "Courier",  "Docker", "Hauler",  "Packer", "Driver", "Porter"};
constexpr std::array<std::string_view, 12> kAdjKo{"빠른", "행운의", "용감한", "씩씩한", "즐거운", "영리한",
                                                  "힘센", "행복한", "날쌘",   "차분한", "대담한", "신나는"};
constexpr std::array<std::string_view, 12> kNounKo{"지게차",   "상자",   "트럭커", "짐꾼",   "소포",   "팔레트",
                                                   "택배기사", "하역왕", "운반왕", "포장왕", "운전사", "배달부"};

// Length of the UTF-8 sequence starting with `lead`, 0 when it cannot start one.
int sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no overlong test
    // later.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}
}  // namespace

std::string make_player_name(bool korean, uint64_t draw) {
    // Both lists must keep the same length, since the conditional needs one array type.
    const auto& adj = korean ? kAdjKo : kAdjEn;
    const auto& noun = korean ? kNounKo : kNounEn;
    // A draw of 1000 picks 1000 % 12 = 4, "Jolly"; 83 % 12 = 11, "Porter"; and 10 + 6 % 90 = 16,
    // giving "Jolly Porter 16". Names repeat after 12 * 12 * 90 = 12960 draws.
    std::string name(adj[draw % adj.size()]);
    name += ' ';
    name += noun[(draw / adj.size()) % noun.size()];
    name += ' ';
    name += std::to_string(10 + (draw / (adj.size() * noun.size())) % 90);
    return name;
}

bool acceptable_player_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    bool visible = false;
    for (size_t i = 0; i < name.size();) {
        auto lead = static_cast<unsigned char>(name[i]);
        int n = sequence_length(lead);
        // Must come before the loop below, which reads n - 1 more bytes.
        if (n == 0 || i + size_t(n) > name.size()) return false;
        // The mask keeps the lead byte's payload bits. For EA B0 80 it leaves 0xA, and the two
        // continuation bytes make that 0x2B0, then 0xAC00.
        uint32_t cp = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) {
            auto c = static_cast<unsigned char>(name[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and controls (C0, DEL, C1) are refused.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
        if (cp != ' ') visible = true;
        i += size_t(n);
    }
    return visible;
}

}  // namespace lb
