// The game itself, pinned: one fixed seed and one fixed way of playing (below) must give the same
// event log as when the rules were last settled, not only the same log twice. The log is held as
// a digest; a change to the rules, the board's draws, the trucks or the scoring changes it.
//
// The player here: from the first truck on, tap a free box of the truck's colour (or, when every
// such box lies under a pack, a pack) once every few frames, and the golden boxes while the gold
// truck drives, and on the extreme board the next number of the truck's colour; after kCorrectTaps taps on the normal
// board, tap a box of another colour and sit through the results.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gameplay/extreme_manager.h"
#include "game_fixture.h"

namespace lb::test {

namespace {

// The digest of the settled game. Update it only for an intended change of the rules: run this
// test, check in the failure message that the new log (written out there) plays as intended,
// and put the new digest here in the same commit as the rule change.
constexpr uint64_t kPinnedDigest = 0x96c8b71aef5a2bb1ull;
constexpr uint64_t kSeed = 5;
constexpr int kCorrectTaps = 200;

uint64_t fnv1a(const std::string& text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llxull", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

class PinnedGame : public GameFixture {
protected:
    void SetUp() override { start_app(kSeed); }

    SceneObject* a_pack() {
        auto packs = engine->scene().find_all_with_tag("Pack");
        return packs.empty() ? nullptr : packs.front();
    }
    // On the extreme board: the box with the truck colour's next number, or (want_next false)
    // a box of another colour.
    SceneObject* an_extreme_box(bool want_next) {
        auto* em = engine->scene().find("ExtremeM")->get<ExtremeManager>();
        int g = truck().core().TruckIndex;
        SceneObject* found = nullptr;
        em->each_box([&](ExtremeBox& b) {
            if (found || !b.object().active()) return;
            bool next = b.core().BoxIndex == g && b.core().BoxOrderNum == em->current_num(g);
            if (want_next ? next : b.core().BoxIndex != g) found = &b.object();
        });
        return found;
    }
    SceneObject* a_shown(const std::string& tag) {
        for (auto* o : engine->scene().find_all_with_tag(tag))
            if (o->active()) return o;
        return nullptr;
    }
};

TEST_F(PinnedGame, AFixedSeedAndPlayGiveTheSettledEventLog) {
    play_until_started();
    int correct = 0;
    for (int frame = 0; frame < 60 * 240 && correct < kCorrectTaps && !gm().gameover; ++frame) {
        if (frame % 4 != 0 || !truck().core().run || counters().isModeChanging) {
            step();
            continue;
        }
        if (truck().core().TruckIndex == 5) {  // the gold truck: the golden boxes
            if (SceneObject* golden = a_shown("Fever"))
                tap(*golden);
            else
                step();
            continue;
        }
        SceneObject* target = nullptr;
        if (gm().core().extreme.playEx) {
            target = an_extreme_box(true);
        } else {
            target = box_of_truck_colour();
            if (!target && *gm().box_count(truck().core().TruckIndex) > 0) target = a_pack();
        }
        if (!target) {
            step();
            continue;
        }
        tap(*target);
        ++correct;
    }
    ASSERT_FALSE(gm().gameover) << "the player above lost the game after " << correct << " taps";
    ASSERT_EQ(correct, kCorrectTaps);
    SceneObject* wrong = gm().core().extreme.playEx ? an_extreme_box(false) : box_of_other_colour();
    ASSERT_NE(wrong, nullptr);
    tap(*wrong);
    run_seconds(5);
    ASSERT_TRUE(gm().gameover);

    std::string log;
    for (const auto& line : engine->events().lines()) log += line + "\n";
    const uint64_t digest = fnv1a(log);
    if (digest != kPinnedDigest) {
        const auto path = std::filesystem::temp_directory_path() / "lb_pinned_game.jsonl";
        std::ofstream(path) << log;
        ADD_FAILURE() << "The pinned game's event log changed: its digest is now " << hex(digest) << " (pinned "
                      << hex(kPinnedDigest) << "; " << engine->events().lines().size() << " lines, written to "
                      << path.string() << ").\nIf the rules were changed on purpose, check that log and set "
                      << "kPinnedDigest in tests/game/pinned_game_test.cpp to " << hex(digest)
                      << " in the same commit; otherwise a change has altered the game by accident.";
    }
}

}  // namespace lb::test
