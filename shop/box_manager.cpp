/*
 * Fills the picture name tables, prepares the shop panel at start and switches between its items,
 * costume and colour tabs. Each tab handler hides the other two pages before showing its own, so
 * the tabs do not overlap. The DataManager reference found at start is the one that costume
 * purchases later save through.
 */
#include "shop/box_manager.h"

#include "data/pending_items.h"
#include "data/pref_writes.h"
#include "data/data_manager.h"
#include "engine/audio.h"
#include "gamekit/kit.h"

namespace lb {

// The picture tables are there from construction: the panel's builder reads them.
BoxManager::BoxManager() {
    // Costume 0 has the bare name "box"; the others carry their number, so costume 7 is
    // "box_costume_7".
    for (int k = 0; k < kCostumes; ++k) BoxSprites[size_t(k)] = k == 0 ? "box" : "box_costume_" + std::to_string(k);
    for (int c = 0; c < kCovers; ++c) BoxCovers[size_t(c)] = "box_cover_" + std::to_string(c);
}

void BoxManager::on_create() { object().keep_across_loads = true; }

void BoxManager::on_start() {
    load_pending_items(engine(), shared(*this).shop);
    DM = game::find<DataManager>(scene(), "DataManager");
    // These two button states are what show_page_buttons would set for page 0, so they must agree
    // with the shopPage value below.
    game::show(DownBtn, true);
    game::show(UpBtn, false);
    shopPage = 0;
    Load();
    // The panel opens on its items tab; the costume tab waits on its first page.
    game::show(costume, false);
    game::show(color, false);
}

void BoxManager::ShopOff() {
    engine().log().line("ShopOff func");
    PlaySound("MenuClick");
    game::show(Shop, false);
}

void BoxManager::ItemShop() {
    engine().log().line("ItemShop func");
    PlaySound("MenuClick");
    game::show(costume, false);
    game::show(color, false);
    game::show(items, true);
}

// shopPage is left alone, so the costume tab reopens on the page the player last viewed.
void BoxManager::CostumeShop() {
    engine().log().line("CostumeShop func");
    PlaySound("MenuClick");
    game::show(items, false);
    game::show(color, false);
    game::show(costume, true);
    for (auto& o : others) game::show(o, true);
}

void BoxManager::ColorShop() {
    engine().log().line("ColorShop func");
    PlaySound("MenuClick");
    game::show(items, false);
    game::show(costume, false);
    game::show(color, true);
    // Covers lie over the preview boxes, so they are hidden here to leave the box colours in view.
    for (auto& c : Covers) game::show(c, false);
    for (auto& o : others) game::show(o, true);
    Load();
}

void BoxManager::PlaySound(const std::string& name) { game::play_sound(scene(), name); }

}  // namespace lb
