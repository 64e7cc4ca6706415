// BoxManager's costume operations: the costume tab's pages, choosing, buying and selecting an
// entry, and dressing boxes in the selection.
#include "data/data_manager.h"
#include "data/pref_writes.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "shop/box_costume.h"
#include "shop/box_manager.h"

namespace lb {

// The index is the costume's position in the list with 7 skipped: for costume 12, costumes 8 and
// 11 are counted first, so the result is 2. A costume that is not listed, such as 9, falls through
// to -1, which dress reads as "no cover".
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

// On page 0 only the down button shows, on page 4 only the up button, and on pages 1 to 3 both. It
// reads shopPage, so it has to run after the page number has changed.
void BoxManager::show_page_buttons() {
    game::show(UpBtn, shopPage >= 1);
    game::show(DownBtn, shopPage != kPages - 1);
}

void BoxManager::DownBtnClick() {
    engine().log().line("DownBtnClick func");
    PlaySound("MenuClick");
    if (shopPage >= kPages - 1) return;  // the button hides itself on the last page
    // shopPage still names the visible page here; raising it before these two calls would hide the
    // wrong page.
    game::show(Pages[size_t(shopPage)], false);
    game::show(Pages[size_t(shopPage + 1)], true);
    shopPage += 1;
    show_page_buttons();
}

void BoxManager::UpBtnClick() {
    engine().log().line("UpBtnClick func");
    PlaySound("MenuClick");
    if (shopPage <= 0) return;  // the button hides itself on the first page
    game::show(Pages[size_t(shopPage)], false);
    game::show(Pages[size_t(shopPage - 1)], true);
    shopPage -= 1;
    show_page_buttons();
}

bool BoxManager::dress(Sprite* sr, SceneObject* obj) {
    const int costume = safe_costume();
    if (costume != SelectedBox && !reported_bad_costume_) {
        reported_bad_costume_ = true;
        engine().log().line("BoxCos out of range, wearing costume 0: " + std::to_string(SelectedBox));
    }
    if (sr) sr->image = BoxSprites[size_t(costume)];
    const int c = cover_index(costume);
    if (c < 0) {
        if (obj) obj->set_active(false);
        return false;
    }
    if (obj) {
        obj->set_active(true);
        if (auto* cs = obj->get<Sprite>()) cs->image = BoxCovers[size_t(c)];
    }
    return true;
}

void BoxManager::SelectCostume(SceneObject* obj) {
    engine().log().line("SelectCostume func");
    PlaySound("MenuClick");
    auto* entry = obj ? obj->get<BoxCostume>() : nullptr;
    if (!entry) return;
    // The old entry's marks go off before the new entry's go on. In the reverse order, clicking
    // the entry that is already chosen would leave it unmarked.
    if (auto* before = CheckedBoxCostume.get()) {
        game::show(before->checker, false);
        game::show(before->checking, false);
    }
    CheckedBoxCostume = entry;
    game::show(entry->checker, true);
    game::show(entry->checking, true);
    game::show(BuyBtn, !entry->purchased);
    game::show(SelectBtn, entry->purchased);
}

void BoxManager::BuyCostume() {
    auto* entry = CheckedBoxCostume.get();
    if (!entry) return;  // the buy button shows only once an entry is chosen
    const int k = entry->CostumeNum;
    if (k < 0 || k >= kCostumes) return;
    auto& coins = shared(*this).saved.TotalCoin;
    if (coins < entry->price) {
        PlaySound("CantBuy");
        return;
    }
    // The costume and the coins paid for it land together, or neither does.
    const std::string key = DM ? DM->BoxCosKey[size_t(k)] : "Box" + std::to_string(k);
    if (!pay(entry->price, {{key, int32_t(1)}}, "costume " + std::to_string(k))) return;
    shared(*this).saved.BoxCostume[size_t(k)] = 1;
    PlaySound("BuyAfter");
    engine().log().line(std::to_string(k));
    entry->purchased = true;
    game::show(entry->sold, true);
    game::show(BuyBtn, false);
    game::show(SelectBtn, true);
}

void BoxManager::SelectButton() {
    int chosen = SelectedBox;
    if (auto* entry = CheckedBoxCostume.get()) {
        PlaySound("MenuClick");
        engine().log().line("SelectButton func");
        engine().log().line("Selected" + std::to_string(entry->CostumeNum));
        chosen = entry->CostumeNum;
    }
    // Worn only once it is kept: the colour tab reads the selection back from the store.
    if (!write_prefs_all_or_none(engine(), {{SelectBoxCos, int32_t(chosen)}})) {
        told_not_saved("costume choice " + std::to_string(chosen),
                       {"저장할 수 없어서 바꾸지 않았어요.", "It could not be saved, so nothing was changed."});
        return;
    }
    SelectedBox = chosen;
}

// Without a stored value SelectedBox keeps what it has, which is 0 on a new manager. The range is
// not checked here; safe_costume does that when a box is dressed.
void BoxManager::LoadCostumeNum() {
    if (engine().prefs().has(SelectBoxCos)) SelectedBox = engine().prefs().get_int(SelectBoxCos);
}

// i is a cover index from 0 to 21, not a costume number: costume 8 has cover 0. All the preview
// boxes get the same cover.
void BoxManager::DecideCover(int i) {
    engine().log().line("DecideCover func");
    PlaySound("MenuClick");
    if (i < 0 || i >= kCovers) return;
    for (auto& c : Covers) {
        game::show(c, true);
        if (auto* img = c.get() ? c->get<UIImage>() : nullptr) img->image = BoxCovers[size_t(i)];
    }
}

}  // namespace lb
