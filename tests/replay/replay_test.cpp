// Replays: a recorded game plays back to the same score; the byte form survives a round trip
// and refuses what is not a whole, sane replay; another rules version is refused.
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/rules_version.h"
#include "engine/ui.h"
#include "replay/base64url.h"
#include "replay/game_start.h"
#include "scenes/game_setup.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"
#include "replay/replay_player.h"
#include "engine/crc32.h"
#include "tests/replay/bot_game.h"

namespace lb::test {

TEST(Replay, RecordedGamePlaysBackToItsScore) {
    struct Case {
        uint64_t seed;
        int time_base;
        double frame;
        bool disturb;
    };
    for (Case c : {Case{3, 60, 1.0 / 60, false}, Case{8, 1000, 0.0167, true}, Case{22, 1000, 0.031, true}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        BotGame g = play_one_game(c.seed, c.time_base, c.frame, c.disturb);
        ASSERT_GT(g.replay.frame_count(), 100u) << "a game was recorded";
        EXPECT_EQ(g.replay.final_score, g.score);
        EXPECT_GT(g.score, 0);

        std::string error;
        Replay decoded;
        ASSERT_TRUE(decode_replay(encode_replay(g.replay), decoded, error)) << error;
        ReplayVerdict v = verify_replay(decoded);
        EXPECT_TRUE(v.ok) << v.error;
        EXPECT_EQ(v.score, g.score);
        EXPECT_EQ(v.frames, g.replay.frame_count());
    }
}

// A replay records play, not settings: whoever watches it sees it in their own language, and
// the same touches reach the same score.
TEST(Replay, AWatchedGameSpeaksTheViewersLanguageAndReachesItsScore) {
    BotGame g = play_one_game(5, 60, 1.0 / 60, false);
    ASSERT_GT(g.score, 0);
    Replay recorded = g.replay;
    recorded.start.korean = true;  // made on a Korean phone
    for (bool viewer_korean : {false, true}) {
        SCOPED_TRACE(viewer_korean ? "Korean viewer" : "English viewer");
        ReplayApp app(recorded.start, viewer_korean, false);
        Engine& engine = app.engine();
        ReplayFeed feed(recorded);
        feed.begin(engine);
        EXPECT_EQ(shared(engine).saved.isKorean, viewer_korean ? 0 : 1);
        while (feed.step(engine)) {}
        EXPECT_EQ(shared(engine).play.score, g.score);
        const SceneObject* best = engine.scene().find("BestLabel");
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->get<UIText>()->text, viewer_korean ? "최고" : "BEST");
    }
}

TEST(Replay, EditedInputsDoNotReachTheScore) {
    BotGame g = play_one_game(3, 60, 1.0 / 60, false);
    ASSERT_GT(g.score, 1000);
    Replay edited = g.replay;
    const int32_t width = edited.start.screen_w * kReplayPositionScale;
    for (auto& f : edited.frames)
        for (auto& t : f.touches) t.x = width - t.x;  // every tap on the mirrored box
    ReplayVerdict v = verify_replay(edited);
    EXPECT_NE(v.score, g.score);

    Replay cut = g.replay;
    cut.frames.resize(cut.frames.size() / 2);
    v = verify_replay(cut);
    EXPECT_FALSE(v.ok);
    EXPECT_NE(v.error.find("ends before"), std::string::npos) << v.error;
}

// A bot game kept in the source tree plays to the score it was recorded with, on whichever
// build runs this (debug, release, the sanitizers; the browser build runs the same file in
// tests/web). When it fails after a gameplay change, the change made the same touches end
// differently: raise kRulesVersion and record the file again with
//   loadingbay --headless --no-draw --autoplay --bot-miss 0.006 --seconds 90 --seed 3 --save-replay FILE
// (any seed and miss rate whose kept game passes an extreme episode).
TEST(Replay, KeptGamePlaysToItsRecordedScoreOnThisBuild) {
    const std::string file = kept_bot_game_bytes();
    ASSERT_FALSE(file.empty()) << "tests/replay/data/bot_game.lbr";
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    Replay kept;
    std::string error;
    ASSERT_TRUE(decode_replay(bytes, kept, error)) << error;
    ASSERT_EQ(kept.start.rules_version, kRulesVersion) << "record tests/replay/data/bot_game.lbr again (see above)";
    ReplayVerdict v = verify_replay(kept);
    EXPECT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.score, kept.final_score) << "the same touches ended differently: raise kRulesVersion";
    EXPECT_GT(kept.final_score, 10000);
}

// Older and newer alike: a game recorded under other rules may end differently here.
TEST(Replay, AnotherRulesVersionIsRefused) {
    for (int version : {kRulesVersion + 1, kRulesVersion - 1, 0, kRulesVersion + 100}) {
        SCOPED_TRACE(version);
        Replay r;
        r.start.rules_version = version;
        ReplayVerdict v = verify_replay(r);
        EXPECT_FALSE(v.ok);
        EXPECT_NE(v.error.find("rules version " + std::to_string(version)), std::string::npos) << v.error;
    }
}

TEST(Replay, ByteFormRefusesWhatIsNotAWholeSaneReplay) {
    Replay r;
    r.start.rules_version = kRulesVersion;
    r.start.seed = 0xfeedbeefcafe;
    ReplayFrame run, tap, moved;
    run.time_units = 1;
    run.count = 30;
    tap.time_units = 1;
    tap.back = true;
    tap.touches = {{1, TouchPhase::Began, -8, 9000}};
    moved.time_units = 2;
    moved.resized = moved.sent_away = true;
    moved.new_w = 720;
    moved.new_h = 1280;
    r.frames = {run, tap, moved};
    r.final_score = 1234;
    const std::vector<uint8_t> good = encode_replay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(decode_replay(good, back, error)) << error;
    EXPECT_EQ(back.start.seed, r.start.seed);
    EXPECT_EQ(back.frame_count(), 32u);
    EXPECT_EQ(back.frames[1].touches[0].y, 9000);
    EXPECT_TRUE(back.frames[2].resized && back.frames[2].sent_away);
    EXPECT_EQ(back.final_score, 1234);
    EXPECT_EQ(from_base64url(to_base64url(good)), good);
    EXPECT_FALSE(from_base64url("ab$d"));

    // Each edit is made to the bytes before the checksum, which is then made right again, so
    // that the decoder's own checks are the ones tried.
    auto with = [&](auto edit) {
        std::vector<uint8_t> b = good;
        b.erase(b.end() - 4, b.end());
        edit(b);
        const uint32_t sum = crc32(b.data(), b.size());
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(sum >> (8 * i)));
        return b;
    };
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
        ReplayLimits limits;
    };
    const Bad bad[] = {
        {"empty", {}, {}},
        {"bad magic", with([](auto& b) { b[0] = 'X'; }), {}},
        {"future format", with([](auto& b) { b[3] = 9; }), {}},
        {"cut short", with([](auto& b) { b.erase(b.end() - 2, b.end()); }), {}},
        {"trailing bytes", with([](auto& b) { b.push_back(0); }), {}},
        {"unknown record", with([](auto& b) { b[b.size() - 3] = 77; }), {}},
        {"too large", good, {.max_bytes = 10}},
        {"too many frames", good, {.max_frames = 31}},
        {"too long", good, {.max_seconds = 0.1}},
        {"endless varint", with([](auto& b) { b.insert(b.begin() + 4, 12, 0xff); }), {}},
        {"no checksum",
         [&] {
             auto b = good;
             b.erase(b.end() - 4, b.end());
             return b;
         }(),
         {}},
        {"a wrong checksum",
         [&] {
             auto b = good;
             b.back() ^= 1;
             return b;
         }(),
         {}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decode_replay(c.bytes, back, error, c.limits));
        EXPECT_EQ(error.rfind("replay: ", 0), 0u) << error;
        EXPECT_TRUE(back.frames.empty());
    }
}

// A changed byte anywhere, in the start, the frames or the score, is a damaged replay and never
// another game: each is refused, saying so.
TEST(Replay, EveryChangedByteOfAKeptGameIsRefusedAsDamaged) {
    const std::string file = kept_bot_game_bytes();
    const std::vector<uint8_t> good(file.begin(), file.end());
    ASSERT_GT(good.size(), 100u);
    Replay back;
    std::string error;
    size_t tried = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t flip : {0x01, 0x10, 0x80, 0xff}) {
            std::vector<uint8_t> bad = good;
            bad[at] ^= flip;
            ++tried;
            ASSERT_FALSE(decode_replay(bad, back, error)) << "byte " << at << " ^ " << int(flip) << " played";
            ASSERT_EQ(error.rfind("replay: ", 0), 0u) << error;
        }
    }
    EXPECT_EQ(tried, good.size() * 4);
    std::vector<uint8_t> bad = good;
    bad[good.size() / 2] ^= 0x04;
    ASSERT_FALSE(decode_replay(bad, back, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

// Replays written before the checksum (format 1) are what devices, boards and links still hold:
// they are read as they were, and written back in the new form.
TEST(Replay, AReplayOfTheFormatBeforeTheChecksumIsStillRead) {
    const std::string old_file = kept_bot_game_bytes("bot_game_format1.lbr");
    ASSERT_FALSE(old_file.empty());
    ASSERT_EQ(old_file[3], 1);
    Replay old;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(old_file.begin(), old_file.end()), old, error)) << error;
    EXPECT_GT(old.final_score, 0);
    const std::vector<uint8_t> again = encode_replay(old);
    EXPECT_EQ(again[3], 2);
    Replay back;
    ASSERT_TRUE(decode_replay(again, back, error)) << error;
    EXPECT_EQ(back.final_score, old.final_score);
    EXPECT_EQ(back.frame_count(), old.frame_count());
}

}  // namespace lb::test
