// BoxManager's colour operations: the five box colours, their 15 keys in the store, the colour
// tab's preview boxes and paying for new colours.
//
// A stored channel outside 0..1 (a damaged or hand-edited store) is clamped to 0..1 as it is
// read, so the board never draws an impossible colour. A channel that is missing, or not a finite
// number, takes that colour's default channel, and the mended value is written back: a store
// without one of its keys must not leave a box invisible (alpha 0) or black.
#include <array>
#include <cmath>
#include <string>

#include "data/data_manager.h"
#include "data/pref_writes.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

float channel_of(const Color& c, size_t k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

}  // namespace

void BoxManager::first_run() {
    SelectedBox = 0;
    SelectButton();
    FirstColor();
}

void BoxManager::FirstColor() {
    for (size_t i = 0; i < 5; ++i) BoxColor()[i] = kDefaultColors[i];
    SaveColor();
}

void BoxManager::SetColor() {
    for (int i = 0; i < 5; ++i) BoxColor()[size_t(i)] = preview_color(i);
    SaveColor();
}

void BoxManager::SaveColor() {
    for (size_t i = 0; i < 5; ++i) {
        BoxRed[i] = BoxColor()[i].r;
        BoxGreen[i] = BoxColor()[i].g;
        BoxBlue[i] = BoxColor()[i].b;
    }
    Save();
}

void BoxManager::Save() {
    std::array<Color, 5> kept;
    for (size_t i = 0; i < 5; ++i) kept[i] = Color{BoxRed[i], BoxGreen[i], BoxBlue[i], 1};
    write_prefs(engine(), channel_prefs(kept));
}

PrefList BoxManager::channel_prefs(const std::array<Color, 5>& colours) const {
    PrefList out;
    for (size_t i = 0; i < 5; ++i) {
        out.emplace_back(ColorKeys[i * 3], colours[i].r);
        out.emplace_back(ColorKeys[i * 3 + 1], colours[i].g);
        out.emplace_back(ColorKeys[i * 3 + 2], colours[i].b);
    }
    return out;
}

void BoxManager::Load() {
    auto& prefs = engine().prefs();
    for (size_t i = 0; i < 5; ++i) {
        std::array<float*, 3> channels{&BoxRed[i], &BoxGreen[i], &BoxBlue[i]};
        for (size_t k = 0; k < 3; ++k) {
            const std::string& key = ColorKeys[i * 3 + k];
            const float stored = prefs.has(key) ? prefs.get_float(key) : std::nanf("");
            if (std::isfinite(stored)) {
                *channels[k] = clamp01(stored);
                continue;
            }
            *channels[k] = channel_of(kDefaultColors[i], k);
            engine().log().line("BoxManager: " + key + " missing or not a number; the default is kept");
            write_pref_float(engine(), key, *channels[k]);
        }
    }
    engine().log().line("LoadOn");
    LoadColor();
}

void BoxManager::LoadColor() {
    engine().log().line("In");
    LoadCostumeNum();
    const int cover = cover_index(safe_costume());
    for (size_t i = 0; i < 5; ++i) {
        auto* img = Boxes[i].get() ? Boxes[i]->get<UIImage>() : nullptr;
        if (img) img->image = BoxSprites[size_t(safe_costume())];
        BoxColor()[i] = Color{BoxRed[i], BoxGreen[i], BoxBlue[i], 1};
        if (img) img->color = BoxColor()[i];
        if (cover >= 0)
            DecideCover(cover);
        else
            game::show(Covers[i], false);
    }
}

void BoxManager::ConfirmColor() {
    auto& coins = shared(*this).saved.TotalCoin;
    if (coins < kColorPrice) {
        PlaySound("CantBuy");
        return;
    }
    std::array<Color, 5> picked;
    for (int i = 0; i < 5; ++i) picked[size_t(i)] = preview_color(i);
    // All fifteen channels and the coins in one write: never a colour for nothing, never a set
    // left part old, part new.
    if (!pay(kColorPrice, channel_prefs(picked), "new colours")) return;
    PlaySound("BuyAfter");
    BoxColor() = picked;
    for (size_t i = 0; i < 5; ++i) {
        BoxRed[i] = picked[i].r;
        BoxGreen[i] = picked[i].g;
        BoxBlue[i] = picked[i].b;
    }
}

Color BoxManager::preview_color(int k) const {
    if (k < 0 || k >= 5) return {0, 0, 0, 1};
    auto* img = Boxes[size_t(k)].get() ? Boxes[size_t(k)]->get<UIImage>() : nullptr;
    return img ? img->color : shared(*this).shop.BoxColor[size_t(k)];
}

}  // namespace lb
