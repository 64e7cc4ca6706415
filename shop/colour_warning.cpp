/*
 * Turns the five preview colours into one line of text with a matching text colour. Each tick
 * collects the previews from BoxManager, lets message choose the words, and writes the result to
 * the UIText on the same object. Pairs that are too close come first; confusable pairs are looked
 * at only when there are none.
 */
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

// Indices count from 0 but the boxes are numbered from 1 for the player, so the pair 0 and 3 reads
// "1 & 4".
std::string pair_text(const colour::ClosePair& p) {
    return std::to_string(p.first + 1) + " & " + std::to_string(p.second + 1);
}

}  // namespace

std::string ColourWarning::message(const std::array<Color, 5>& colours, bool korean, bool* is_warning) {
    // The flag is cleared first, so the softer note and the empty result both leave it false.
    if (is_warning) *is_warning = false;
    if (auto close = colour::too_close_pairs(colours); !close.empty()) {
        if (is_warning) *is_warning = true;
        const std::string pair = pair_text(close.front());
        return korean ? "주의! " + pair + "번 상자 색이 너무 비슷해서 구별하기 어려워요"
                      : "Careful! Boxes " + pair + " are too alike to tell apart";
    }
    if (auto soft = colour::confusable_pairs(colours); !soft.empty()) {
        const auto& p = soft.front();
        const std::string pair = pair_text(p);
        std::string more;
        // The count leaves out the pair already named: three pairs give "(+2 more)", and a single
        // pair adds nothing.
        if (soft.size() > 1)
            more = korean ? " 외 " + std::to_string(soft.size() - 1) + "쌍"
                          : " (+" + std::to_string(soft.size() - 1) + " more)";
        return korean ? deficiency_name(p.deficiency, true) + " 눈에는 " + pair + "번 상자가 비슷해 보여요" + more
                      : "To " + deficiency_name(p.deficiency, false) + " eyes boxes " + pair + " look alike" + more;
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
    // An empty message is written too, which clears an old warning once the colours are far enough
    // apart.
    text->text = message(previews, game::korean(engine()), &warning);
    text->color = warning ? warn_color : note_color;
}

}  // namespace lb
