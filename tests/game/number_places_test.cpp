// Every number the game shows keeps its own place at any value the store can hold: no number
// runs under a button, and a number on a panel stays on the panel. (That a text wider than its
// box is drawn smaller to fit inside it is the renderer's part, tested there.)
#include <climits>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "game_fixture.h"

namespace lb::test {

namespace {

bool is_number(const std::string& t) {
    if (t.empty()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (!(t[i] >= '0' && t[i] <= '9') && !(i == 0 && t[i] == '-' && t.size() > 1)) return false;
    return true;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

bool is_ancestor(const SceneObject* maybe, const SceneObject& of) {
    for (auto* p = of.parent(); p; p = p->parent())
        if (p == maybe) return true;
    return false;
}

}  // namespace

class NumberPlaces : public GameFixture {
protected:
    void SetUp() override {
        prefs.set_int("Coin", INT_MAX);
        prefs.set_int("HighScore", INT_MAX);
        start_app();
    }

    // The numbers on screen now, each checked against every shown button and its own panel.
    // Returns how many numbers it found.
    int check_numbers(const char* screen) {
        struct Widget {
            SceneObject* obj;
            Rect rect;
        };
        std::vector<Widget> numbers, buttons;
        std::vector<std::pair<SceneObject*, Rect>> panels;
        for_each_widget(engine->scene(), engine->screen_w(), engine->screen_h(),
                        [&](SceneObject& o, const UILayout& l) {
                            if (!o.active()) return;
                            auto* r = o.get<UIRect>();
                            if (!r) return;
                            Rect rect = widget_rect(l, o, *r);
                            if (auto* t = o.get<UIText>(); t && t->enabled && is_number(t->text))
                                numbers.push_back({&o, rect});
                            if (o.get<UIButton>()) buttons.push_back({&o, rect});
                            if (o.get<UIImage>()) panels.push_back({&o, rect});
                        });
        for (auto& n : numbers) {
            for (auto& b : buttons) {
                if (is_ancestor(b.obj, *n.obj)) continue;
                EXPECT_FALSE(overlap(n.rect, b.rect))
                    << screen << ": " << n.obj->name << " runs under the button " << b.obj->name;
            }
            for (auto& [panel, rect] : panels) {
                if (panel != n.obj->parent()) continue;
                EXPECT_TRUE(inside(n.rect, rect)) << screen << ": " << n.obj->name << " leaves " << panel->name;
            }
            EXPECT_TRUE(inside(n.rect, {0, 0, float(engine->screen_w()), float(engine->screen_h())}))
                << screen << ": " << n.obj->name << " leaves the screen";
        }
        return int(numbers.size());
    }
};

TEST_F(NumberPlaces, TheLargestValuesStayInTheirPlacesOnEveryScreen) {
    // The title menu with the richest balance.
    engine->load_scene_now("Title");
    run_seconds(6.5);
    EXPECT_GE(check_numbers("title"), 1);

    // The HUD in play, with the largest score, best and balance.
    engine->load_scene_now("GameScene");
    play_until_started();
    counters().score = INT_MAX - 3;
    gm().CalculateScore(50);
    EXPECT_EQ(counters().score, INT_MAX) << "the score stops at the top instead of wrapping";
    counters().CoinGet = INT_MAX;
    step();
    EXPECT_GE(check_numbers("play"), 3);

    // The results, every number at its largest.
    gm().MaxCombo = INT_MAX;
    gm().Trucks = INT_MAX;
    gm().gameover = true;
    run_seconds(3.5);
    ASSERT_TRUE(obj("GameOver").active());
    EXPECT_GE(check_numbers("results"), 5);
    EXPECT_EQ(shared(*engine).saved.TotalCoin, INT_MAX);
    EXPECT_EQ(prefs.get_int("Coin", 0), INT_MAX) << "the balance stops at the top";
}

}  // namespace lb::test
