// BoxManager: the shop component on the kept object "BoxManager". It owns the player's box
// colours (the shared BoxColor), the selected costume and the items bought for the next game,
// and dresses every board box in the selected costume when the box starts. The shop panel
// itself (its first child) and its pages come with the shop screens.
#pragma once
#include <array>
#include <string>

#include "data/shared_values.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace lb {

class Box;

class BoxManager : public ComponentOf<BoxManager> {
public:
    static constexpr int kCostumes = 41;
    static constexpr std::array<Color, 5> kDefaultColors{Color{0.141f, 0.521f, 1.0f, 1.0f},
                                                         Color{1.0f, 0.377f, 0.255f, 1.0f},
                                                         Color{1.0f, 0.8f, 0.067f, 1.0f},
                                                         Color{0.372f, 1.0f, 0.372f, 1.0f},
                                                         Color{0.863f, 0.438f, 1.0f, 1.0f}};

    int SelectedBox = 0;
    std::array<float, 5> BoxRed{}, BoxGreen{}, BoxBlue{};
    std::array<std::string, 15> ColorKeys{"1Red", "1Green", "1Blue", "2Red", "2Green", "2Blue", "3Red", "3Green",
                                          "3Blue", "4Red", "4Green", "4Blue", "5Red", "5Green", "5Blue"};
    // Box picture of each costume, by costume number.
    std::array<std::string, kCostumes> BoxSprites;

    void on_create() override;
    void on_start() override;

    std::array<Color, 5>& BoxColor() { return shared(*this).shop.BoxColor; }

    // Dresses a board box: its picture, and its cover for a costume that has one.
    void SetCostume(Sprite* sr, SceneObject* cover, Box& b);
    // The shop panel and its tab pages (set by the panel's builder).
    ObjRef Shop;
    ObjRef items, costume, color;

    // Closes the shop panel (its first child).
    void ShopOff();
    // Tab buttons: show one page, hide the other two.
    void ItemShop();
    void CostumeShop();
    void ColorShop();
    void PlaySound(const std::string& name);
    void SelectButton();
    void LoadCostumeNum();
    void FirstColor();
    void SaveColor();
    void Save();
    void Load();
    void LoadColor();

    // Items for the next game, 20 coins each (item_shop.cpp). The plain variants serve the title
    // screen's shop, the variants ending in 2 the play scene's; each does nothing but log when
    // the other scene is loaded. An item already waiting for a game is not sold again.
    static constexpr int kItemPrice = 20;
    enum class Item { TruckSlow, FeverMore, ClearBomb };
    // Bought and waiting for the next game.
    bool pending(Item item) const;
    void BuyTruckSlow();
    void BuyFeverMore();
    void BuyClearBomb();
    void BuyTruckSlow2();
    void BuyFeverMore2();
    void BuyClearBomb2();

    // The costume's cover index, or -1 when it has none.
    static int cover_index(int costume);
    // A costume number that can index the sprite tables; anything stored outside 0..40 is 0.
    int safe_costume() const { return SelectedBox >= 0 && SelectedBox < kCostumes ? SelectedBox : 0; }

private:
    bool sell_item(Item item, bool in_play_scene);
    bool reported_bad_costume_ = false;
    void write_float(const std::string& key, float v);
};

}  // namespace lb
