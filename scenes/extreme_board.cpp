#include "scenes/extreme_board.h"

#include <string>

#include "engine/physics.h"
#include "gameplay/extreme_manager.h"
#include "gameplay/color_manager.h"
#include "gameplay/colour_symbol.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "scenes/scene_kit.h"

namespace lb {

namespace {

using namespace kit;

constexpr float kColumnX[extreme_layout::kColumns] = {-4.1f, -2.05f, 0.f, 2.05f, 4.1f};
constexpr float kRowY[extreme_layout::kRows] = {-2.5f, -4.45f, -6.4f, -8.35f};
constexpr float kBox = extreme_layout::kBoxSize;

enum Order : int { kBoard = 0, kCover = 1, kSymbolDisc = 2, kSymbol = 3, kBadge = 4, kNumber = 5 };

// The click: a squeeze and a bounce. At 0.22 s it asks whether the episode is over, at the end
// (0.26 s) it may take the board away. The truck change after the tap that cleared the ninth
// truck ends the episode 0.045 s after the tap, in the first frame past that; the clip may
// already advance in the tap's own frame, so asking after two of the longest frames (0.1 s
// each) is what makes sure the end has come even on a slow phone.
std::shared_ptr<const AnimController> extreme_click() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimController>();
        c->initial = "Idle";
        c->states["Idle"] = AnimClip{.length = 0.1f};
        AnimClip click{.length = 0.26f};
        click.scale.keys = {{0, 1}, {0.07f, 0.76f}, {0.17f, 1.1f}, {0.26f, 1}};
        click.events.push_back({0.22f, [](SceneObject& o) {
                                    if (auto* b = o.get<ExtremeBox>()) b->ModeCheck();
                                }});
        click.events.push_back({0.26f, [](SceneObject& o) {
                                    if (auto* b = o.get<ExtremeBox>()) b->unClick();
                                }});
        c->states["Click"] = click;
        c->transitions = {{"Click", true, "Click"}, {"Click", false, "Idle"}};
        return c;
    }();
    return controller;
}

}  // namespace

void build_extreme_board(Scene& s, GamePlayManager& gm, TruckManager& tm, SceneObject& palette) {
    auto& board = s.create("ExtremeBoard");
    gm.ExtremeBoard = &board;
    auto& em_obj = s.create("ExtremeM");
    auto& em = em_obj.add<ExtremeManager>();
    em.TM = &tm;
    tm.EM = &em_obj;

    auto click = extreme_click();
    int n = 0;
    for (float y : kRowY)
        for (float x : kColumnX) {
            auto& b = sprite(s, "ExBox" + std::to_string(++n), &board, {x, y, 0},
                             {.image = "box", .size = {kBox, kBox}, .order = kBoard});
            b.tag = "Extreme";
            // Nearer than the normal board's colliders, farther than the fever board's.
            b.add<Collider>(Vec2{kBox, kBox}, 1.f).offset = {0, 0, 0.4f};
            b.add<Animator>(click);
            auto& box = b.add<ExtremeBox>();
            box.EM = &em;
            box.CM = palette.get<ColorManager>();
            box.Cover = &sprite(s, "Cover", &b, {0, 0, 0}, {.image = "white", .size = {kBox, kBox}, .order = kCover});
            // The colour's shape on its badge in the bottom right corner, clear of the costume's
            // face and of the number badge (and under it, should the two ever touch).
            add_symbol_badge(s, b, kBox, kSymbolDisc);
            sprite(s, "Shadow", &b, {0.05f, -0.8f, 0},
                   {.image = "box_shadow", .size = {1.8f, 0.4f}, .tint = {1, 1, 1, 0.6f}, .order = kBoard - 1});
            // The numbers: a round badge with a large outlined number, on the boxes of the
            // truck's colour only; their holder is up on every box while an episode runs.
            auto& numbers = s.create("Numbers", &b);
            box.text = &numbers;
            auto& label = sprite(s, "Num", &numbers, {-0.12f, 0.14f, 0},
                                 {.image = "number_badge", .size = {1.2f, 1.2f}, .order = kBadge});
            auto& t = label.add<WorldText>();
            t.height = 0.92f;
            t.color = {1, 1, 1, 1};
            t.outline = {0.16f, 0.12f, 0.2f, 1};
            t.outline_width = 0.07f;
            t.order = kNumber;
            label.get<Sprite>()->color = {0.24f, 0.2f, 0.28f, 1};
            label.set_active(false);
            box.boxNum = &label;
            em.ExtremeBox.push_back(&b);
        }
    board.set_active(false);
}

}  // namespace lb
