#include "shop/colour_warning.h"

#include "engine/ui.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

std::string deficiency_name(colour::Deficiency d, bool korean) {
    switch (d) {
        case colour::Deficiency::Protanopia: return korean ? "적색약" : "red-weak";
        case colour::Deficiency::Deuteranopia: return korean ? "녹색약" : "green-weak";
        case colour::Deficiency::Tritanopia: break;
    }
    return korean ? "청색약" : "blue-weak";
}

std::string pair_text(const colour::ClosePair& p, bool korean) {
    const std::string a = std::to_string(p.first + 1), b = std::to_string(p.second + 1);
    return korean ? a + "번과 " + b + "번" : a + " & " + b;
}

}  // namespace

// Two short lines at most, so the words keep a size a small phone reads.
std::string ColourWarning::message(const std::array<Color, 5>& colours, bool korean, bool* is_warning) {
    if (is_warning) *is_warning = false;
    if (auto close = colour::too_close_pairs(colours); !close.empty()) {
        if (is_warning) *is_warning = true;
        const std::string pair = pair_text(close.front(), korean);
        return korean ? "주의! " + pair + " 상자 색이 너무 비슷해서\n구별하기 어려워요"
                      : "Careful! Boxes " + pair + " are\ntoo alike to tell apart";
    }
    if (auto soft = colour::confusable_pairs(colours); !soft.empty()) {
        const auto& p = soft.front();
        const std::string pair = pair_text(p, korean);
        const std::string others = std::to_string(soft.size() - 1);
        if (korean)
            return deficiency_name(p.deficiency, true) + "이 있으면 " + pair + " 상자가\n비슷해 보여요" +
                   (soft.size() > 1 ? ". 이런 상자가 " + others + "쌍 더 있어요" : "");
        return "To " + deficiency_name(p.deficiency, false) + " eyes boxes " + pair + " look alike" +
               (soft.size() > 1 ? "\n(+" + others + " more)" : "");
    }
    return {};
}

void ColourWarning::tick() {
    auto bm = game::find<BoxManager>(scene(), "BoxManager");
    auto* text = object().get<UIText>();
    if (!bm || !text) return;
    std::array<Color, 5> previews;
    for (int i = 0; i < 5; ++i) previews[size_t(i)] = bm->preview_color(i);
    bool warning = false;
    text->text = message(previews, game::korean(engine()), &warning);
    text->color = warning ? warn_color : note_color;
}

}  // namespace lb
