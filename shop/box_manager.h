// BoxManager: the shop component on the kept object "BoxManager". It owns the player's box
// colours (the shared BoxColor), the selected costume and the items bought for the next game,
// and it runs the shop panel (its first child): the costume tab's pages, choosing, buying and
// selecting costumes; the colour tab's five preview boxes and paying for new colours.
//
// Every board box and every extreme box asks it for the selected costume when the box starts
// (dress); the shop knows nothing of the boxes or of the scenes it is shown in.
// Operations are split by concern: shop/box_manager.cpp (start, tabs, sounds),
// shop/box_costumes.cpp (costumes and covers), shop/box_colours.cpp (colours and their keys),
// shop/item_shop.cpp (items), shop/payment.cpp (how any of them is paid for).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/pref_writes.h"
#include "data/shared_values.h"
#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "gamekit/kit.h"

namespace lb {

class BoxCostume;
class DataManager;

class BoxManager : public ComponentOf<BoxManager> {
public:
    static constexpr int kCostumes = 41;
    static constexpr int kCovers = 22;
    static constexpr int kPages = 5;
    static constexpr int kColorPrice = 100;
    static constexpr std::array<Color, 5> kDefaultColors{
        Color{0.141f, 0.521f, 1.0f, 1.0f}, Color{1.0f, 0.377f, 0.255f, 1.0f}, Color{1.0f, 0.8f, 0.067f, 1.0f},
        Color{0.372f, 1.0f, 0.372f, 1.0f}, Color{0.863f, 0.438f, 1.0f, 1.0f}};

    // The shop panel and its tab pages (set by the panel's builder).
    ObjRef Shop;
    ObjRef items, costume, color;
    std::vector<ObjRef> others;  // shown whenever the costume or colour tab opens
    CompRef<DataManager> DM;
    ObjRef BuyBtn, SelectBtn, DownBtn, UpBtn;
    int shopPage = 0;
    int SelectedBox = 0;
    std::string SelectBoxCos = "BoxCos";
    std::array<ObjRef, kPages> Pages;
    CompRef<BoxCostume> CheckedBoxCostume;
    // Box picture of each costume, by costume number; cover picture by cover index.
    std::array<std::string, kCostumes> BoxSprites;
    std::array<ObjRef, 5> Covers;  // the cover overlays of the five preview boxes
    std::array<std::string, kCovers> BoxCovers;

    // Colours: the preview boxes (UI images) and the floats as they go to and come from the store.
    std::array<ObjRef, 5> Boxes;
    std::array<float, 5> BoxRed{}, BoxGreen{}, BoxBlue{};
    std::array<std::string, 15> ColorKeys{"1Red",  "1Green", "1Blue",  "2Red",  "2Green", "2Blue",  "3Red", "3Green",
                                          "3Blue", "4Red",   "4Green", "4Blue", "5Red",   "5Green", "5Blue"};

    BoxManager();
    void on_create() override;
    void on_start() override;

    std::array<Color, 5>& BoxColor() { return shared(*this).shop.BoxColor; }

    // Costume tab.
    void DownBtnClick();
    void UpBtnClick();
    void BuyCostume();
    void SelectButton();
    void LoadCostumeNum();
    void SelectCostume(SceneObject* obj);
    void ShopOff();
    void ItemShop();
    void CostumeShop();
    void ColorShop();
    void DecideCover(int i);
    void PlaySound(const std::string& name);

    // The shop's part of the first-run setup: the first costume worn, the default colours.
    void first_run();

    // Colour tab.
    void FirstColor();
    void SetColor();
    void SaveColor();
    void Save();
    void Load();
    void LoadColor();
    void ConfirmColor();

    // Items for the next game, 20 coins each (item_shop.cpp). An item already waiting for a
    // game is not sold again.
    static constexpr int kItemPrice = 20;
    enum class Item { TruckSlow, FeverMore, ClearBomb };
    // Bought and waiting for the next game.
    bool pending(Item item) const;
    // The one sale of an item, from whichever screen: true when it was bought.
    bool buy_item(Item item);
    // The loaded screen's "bought" marks, by Item, which a sale shows; its controller sets them
    // when it starts. A mark of a screen that is gone reads as null.
    void mark_sales_with(const std::array<ObjRef, 3>& marks);

    // The costume's cover index, or -1 when it has none.
    static int cover_index(int costume);
    // A costume number that can index the sprite tables; anything stored outside 0..40 is 0.
    int safe_costume() const { return SelectedBox >= 0 && SelectedBox < kCostumes ? SelectedBox : 0; }
    // The colour a preview box shows now (black for a missing one).
    Color preview_color(int k) const;

    // Dresses a board box or an extreme box in the selected costume: its picture, and its cover
    // shown for a costume that has one, hidden for one that has none (then false).
    bool dress(Sprite* sr, SceneObject* cover);

private:
    std::array<ObjRef, 3> sale_marks_{};
    // Takes `price` coins for `goods` (keys and values that go with them) in one write of the
    // store (shop/payment.cpp). False, with the coins untouched and the refusal told, when the
    // store could not keep it; the caller then changes nothing.
    bool pay(int32_t price, const PrefList& goods, const std::string& what);
    // The refusal of a change the store could not keep: the sound, a log line, a note on screen.
    void told_not_saved(const std::string& what, game::Text note);
    bool reported_bad_costume_ = false;
    void show_page_buttons();
    // The 15 colour keys and their values for `colours`, as the store keeps them.
    PrefList channel_prefs(const std::array<Color, 5>& colours) const;
};

}  // namespace lb
