// The play scene driven into extreme mode: the trigger, whole trucks cleared on either board,
// and the order rule's invariant checked against the board as it stands.
#pragma once
#include <algorithm>
#include <vector>

#include "gameplay/extreme_manager.h"
#include "game_fixture.h"

namespace lb::test {

class ExtremeFixture : public GameFixture {
protected:
    ExtremeManager& em() { return *obj("ExtremeM").get<ExtremeManager>(); }
    int episode_boxes() { return int(em().ExtremeBox.size()); }

    // Steps until a truck drives with a colour that has boxes on the board in play.
    void wait_for_truck() {
        for (int i = 0; i < 120; ++i) {
            int g = truck().core().TruckIndex;
            bool has = gm().core().extreme.playEx ? em().max_count(g) > 0 : (g >= 0 && g < 5 && *gm().box_count(g) > 0);
            if (truck().core().run && !gm().counters().isModeChanging && has) return;
            step();
        }
        FAIL() << "no truck came";
    }
    // Taps every box of the truck's colour on the normal board (packs first where they cover one).
    void clear_normal_truck() {
        wait_for_truck();
        clear_truck_colour();
    }
    // The box that carries the next number of the truck's colour.
    SceneObject* next_extreme_box() {
        int g = truck().core().TruckIndex;
        SceneObject* found = nullptr;
        em().each_box([&](ExtremeBox& b) {
            if (b.core().BoxIndex == g && b.core().BoxOrderNum == em().current_num(g)) found = &b.object();
        });
        return found;
    }
    // Passes the trigger and clears the truck in play, so the next switch begins an episode.
    void start_episode() {
        counters().score = std::max(counters().score, gm().core().extreme.scoreStep * 50000) + 1;
        step();
        ASSERT_TRUE(truck().core().ExtremeTime);
        clear_normal_truck();
        run_seconds(0.1);
        ASSERT_TRUE(gm().core().extreme.playEx);
    }
    // Clears one extreme truck in number order; `after_tap` runs after every correct tap.
    template <class Fn>
    void clear_extreme_truck(Fn&& after_tap) {
        wait_for_truck();
        int g = truck().core().TruckIndex;
        for (int guard = 0; guard < 64 && em().max_count(g) > 0; ++guard) {
            SceneObject* b = next_extreme_box();
            ASSERT_NE(b, nullptr) << "no box carries number " << em().current_num(g);
            tap(*b);
            ASSERT_FALSE(gm().gameover);
            after_tap();
        }
    }
    void clear_extreme_truck() {
        clear_extreme_truck([] {});
    }

    // For every colour: CurrentNum is 1 unless it is the truck's, and the boxes of the colour
    // carry CurrentNum .. CurrentNum + MaxCount - 1, each once; the counts cover the board.
    ::testing::AssertionResult order_invariant_holds(int truck_colour) {
        int total = 0;
        for (int c = 0; c < 5; ++c) {
            std::vector<int> numbers;
            em().each_box([&](ExtremeBox& b) {
                if (b.core().BoxIndex == c) numbers.push_back(b.core().BoxOrderNum);
            });
            std::sort(numbers.begin(), numbers.end());
            int first = em().current_num(c);
            if (c != truck_colour && first != 1)
                return ::testing::AssertionFailure() << "colour " << c << " starts at " << first;
            std::vector<int> want;
            for (int k = 0; k < em().max_count(c); ++k) want.push_back(first + k);
            if (numbers != want)
                return ::testing::AssertionFailure()
                       << "colour " << c << " carries " << ::testing::PrintToString(numbers) << ", counters say "
                       << ::testing::PrintToString(want);
            total += em().max_count(c);
        }
        if (total != episode_boxes()) return ::testing::AssertionFailure() << "counts add up to " << total;
        return ::testing::AssertionSuccess();
    }
};

}  // namespace lb::test
