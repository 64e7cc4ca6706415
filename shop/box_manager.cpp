#include "shop/box_manager.h"

#include "data/pending_items.h"
#include "data/pref_writes.h"
#include "engine/audio.h"
#include "gameplay/box.h"
#include "gamekit/kit.h"

namespace lb {

void BoxManager::on_create() {
    object().keep_across_loads = true;
    for (int k = 0; k < kCostumes; ++k) BoxSprites[size_t(k)] = k == 0 ? "box" : "box_costume_" + std::to_string(k);
}

void BoxManager::on_start() {
    load_pending_items(engine(), shared(*this).shop);
    Load();
}

int BoxManager::cover_index(int costume) {
    // Costumes with a cover, in increasing order of costume number; costume 7 takes the last
    // cover (21), the others 0..20 in order.
    static constexpr std::array<int, 22> kWithCover{7,  8,  11, 12, 13, 14, 17, 18, 20, 21, 22,
                                                    25, 28, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    int next = 0;
    for (int c : kWithCover) {
        if (c == 7) continue;
        if (c == costume) return next;
        ++next;
    }
    return costume == 7 ? 21 : -1;
}

void BoxManager::SetCostume(Sprite* sr, SceneObject* cover, Box& b) {
    int costume = safe_costume();
    if (costume != SelectedBox && !reported_bad_costume_) {
        reported_bad_costume_ = true;
        engine().log().line("BoxCos out of range, wearing costume 0: " + std::to_string(SelectedBox));
    }
    if (sr) sr->image = BoxSprites[size_t(costume)];
    engine().log().line("This Costume Num" + std::to_string(SelectedBox));
    int c = cover_index(costume);
    if (c >= 0 && cover) {
        cover->set_active(true);
        if (auto* cs = cover->get<Sprite>()) cs->image = "box_cover_" + std::to_string(c);
    } else {
        if (cover) cover->set_active(false);
        b.hasCover = false;
    }
}

void BoxManager::ShopOff() {
    engine().log().line("ShopOff func");
    PlaySound("MenuClick");
    game::show(object().first_child(), false);
}

void BoxManager::ItemShop() {
    engine().log().line("ItemShop func");
    PlaySound("MenuClick");
    game::show(costume, false);
    game::show(color, false);
    game::show(items, true);
}

void BoxManager::CostumeShop() {
    engine().log().line("CostumeShop func");
    PlaySound("MenuClick");
    game::show(items, false);
    game::show(color, false);
    game::show(costume, true);
}

void BoxManager::ColorShop() {
    engine().log().line("ColorShop func");
    PlaySound("MenuClick");
    game::show(items, false);
    game::show(costume, false);
    game::show(color, true);
}

void BoxManager::PlaySound(const std::string& name) { game::play_sound(scene(), name); }

void BoxManager::SelectButton() { write_pref_int(engine(), "BoxCos", SelectedBox); }

void BoxManager::LoadCostumeNum() {
    if (engine().prefs().has("BoxCos")) SelectedBox = engine().prefs().get_int("BoxCos");
}

void BoxManager::FirstColor() {
    for (size_t i = 0; i < 5; ++i) BoxColor()[i] = kDefaultColors[i];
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
    for (size_t i = 0; i < 5; ++i) {
        write_float(ColorKeys[i * 3], BoxRed[i]);
        write_float(ColorKeys[i * 3 + 1], BoxGreen[i]);
        write_float(ColorKeys[i * 3 + 2], BoxBlue[i]);
    }
}

void BoxManager::Load() {
    auto& prefs = engine().prefs();
    if (!prefs.has("1Red")) return;
    for (size_t i = 0; i < 5; ++i) {
        BoxRed[i] = prefs.get_float(ColorKeys[i * 3]);
        BoxGreen[i] = prefs.get_float(ColorKeys[i * 3 + 1]);
        BoxBlue[i] = prefs.get_float(ColorKeys[i * 3 + 2]);
    }
    engine().log().line("LoadOn");
    LoadColor();
}

void BoxManager::LoadColor() {
    engine().log().line("In");
    LoadCostumeNum();
    for (size_t i = 0; i < 5; ++i) BoxColor()[i] = Color{BoxRed[i], BoxGreen[i], BoxBlue[i], 1};
}

void BoxManager::write_float(const std::string& key, float v) { write_pref_float(engine(), key, v); }

}  // namespace lb
