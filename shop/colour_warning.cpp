/*
 * Each tick gathers the five preview colours, has `message` turn them into a line of text, and
 * picks the text colour by whether that line is a warning or a note. The close pairs are checked
 * first and end the search, so a deficiency note appears only when there are none.
 */
#include "shop/colour_warning.h"

#include "engine/ui.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

namespace T = game::texts;

game::Text deficiency_name(colour::Deficiency d) {
    switch (d) {
        case colour::Deficiency::Protanopia: return T::kRedWeak;
        case colour::Deficiency::Deuteranopia: return T::kGreenWeak;
        // Leaving the switch here lets the final return serve this case and still give every path
        // a value.
        case colour::Deficiency::Tritanopia: break;
    }
    return T::kBlueWeak;
}

std::string_view in(bool korean, game::Text t) { return korean ? t.ko : t.en; }

// Pairs hold indices from 0, while players read box numbers from 1: indices 0 and 3 become 1 and
// 4.
std::string pair_text(const colour::ClosePair& p, bool korean) {
    return game::fill(in(korean, T::kBoxPair), {std::to_string(p.first + 1), std::to_string(p.second + 1)});
}

}  // namespace

// Two short lines at most, so the words keep a size a small phone reads.
std::string ColourWarning::message(const std::array<Color, 5>& colours, bool korean, bool* is_warning) {
    // Cleared first, so the caller's flag is set on every path, including the empty one.
    if (is_warning) *is_warning = false;
    if (auto close = colour::too_close_pairs(colours); !close.empty()) {
        if (is_warning) *is_warning = true;
        return game::fill(in(korean, T::kTooAlike), {pair_text(close.front(), korean)});
    }
    if (auto soft = colour::confusable_pairs(colours); !soft.empty()) {
        const auto& p = soft.front();
        std::string text =
            game::fill(in(korean, T::kLookAlike), {in(korean, deficiency_name(p.deficiency)), pair_text(p, korean)});
        // Only the first pair is named; with three pairs the added text counts the other 2.
        if (soft.size() > 1) text += game::fill(in(korean, T::kMorePairs), {std::to_string(soft.size() - 1)});
        return text;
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
