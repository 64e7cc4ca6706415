// The outbox, the on-device board and the texts they keep in the preference store.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "platform/prefs/file_preference_store.h"
#include "services/device_leaderboard.h"
#include "services/player_names.h"
#include "services/score_outbox.h"
#include "services/store_text.h"
#include "tests/platform/prefs_test_support.h"

namespace lb::test {

TEST(StoreText, TextsAndWideNumbersComeBackByteForByte) {
    MemoryPreferenceStore store;
    PrefBatch batch;
    // The lengths 4 and 5 lie on either side of a four-byte boundary, the Korean letters take
    // several bytes each, and the last text is exactly as long as allowed.
    const std::string texts[] = {"", "a", "abcd", "abcde", "하역왕 7", std::string(kMaxStoredText, 'x')};
    for (size_t i = 0; i < std::size(texts); ++i) ASSERT_TRUE(put_text(batch, "t" + std::to_string(i), texts[i]));
    EXPECT_FALSE(put_text(batch, "long", std::string(kMaxStoredText + 1, 'x')));
    // -1 sets all 64 bits, while 1 << 40 has its low 32 bits all zero, so a loss in either half of
    // a number shows. The value is part of the key, which keeps the five apart.
    for (int64_t v : {int64_t(0), int64_t(-1), INT64_MAX, INT64_MIN, int64_t(1) << 40})
        put_int64(batch, "n" + std::to_string(v), v);
    ASSERT_TRUE(store.set_many(batch));
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(get_text(store, "t" + std::to_string(i)), texts[i]);
    for (int64_t v : {int64_t(0), int64_t(-1), INT64_MAX, INT64_MIN, int64_t(1) << 40})
        EXPECT_EQ(get_int64(store, "n" + std::to_string(v)), v);
    EXPECT_FALSE(get_text(store, "long"));
    // A text missing a piece reads as absent, never as a shorter text.
    store.set_int("t3.n", 9);
    // t3 holds the five bytes of "abcde", so a count of 9 asks for more than was stored.
    EXPECT_FALSE(get_text(store, "t3"));
}

TEST(ScoreOutbox, ReportsSurviveARestartInOrderAndLeaveOnceDelivered) {
    prefs_test::TempFolder folder;
    auto path = (folder.path() / "prefs.txt").string();
    int32_t first = 0;
    {
        // These two end with the inner scope, so the pair opened below can know the reports, and
        // the attempt noted on the first, only from the file.
        FilePreferenceStore store(path, nullptr);
        ScoreOutbox box(store);
        first = *box.add({.leaderboard_id = "b", .player_id = "p", .score = 10, .date = 20261224});
        box.add({.leaderboard_id = "b", .player_id = "p", .score = 20, .date = 20261225});
        EXPECT_TRUE(box.note_attempt(first));
    }
    FilePreferenceStore store(path, nullptr);
    ScoreOutbox box(store);
    auto pending = box.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].score, 10);
    EXPECT_EQ(pending[0].attempts, 1);
    EXPECT_EQ(pending[1].score, 20);
    EXPECT_EQ(pending[1].date, 20261225);
    EXPECT_TRUE(box.remove(first));
    EXPECT_FALSE(box.remove(first)) << "a report leaves once";
    ASSERT_EQ(box.size(), 1u);
    // Numbers keep rising after a removal, so the order of reporting holds.
    auto next = box.add({.leaderboard_id = "b", .player_id = "p", .score = 30});
    // pending was taken before the removal, so pending[1] is still the second report, whose number
    // was the highest until now.
    EXPECT_GT(*next, pending[1].seq);
}

// With i == 3 the report of "me" scores 103, above the 100, 101 and 102 of "other". The 500 takes
// the place of that 103, so "me" still has one report, now last because pending() lists them in
// order of reporting. "new" has no report of its own to replace, so the 100 goes.
TEST(ScoreOutbox, AFullOutboxGivesUpTheReportThatMattersLeast) {
    MemoryPreferenceStore store;
    ScoreOutbox box(store);
    for (int i = 0; i < ScoreOutbox::kSlots; ++i)
        box.add({.leaderboard_id = "b", .player_id = i == 3 ? "me" : "other", .score = 100 + i});
    // A better score of "me" replaces the report it beats, even though others are lower.
    box.add({.leaderboard_id = "b", .player_id = "me", .score = 500});
    auto pending = box.pending();
    ASSERT_EQ(pending.size(), size_t(ScoreOutbox::kSlots));
    int mine = 0;
    for (auto& p : pending) mine += p.player_id == "me";
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(pending.back().score, 500);
    // Nothing of "me" left to beat: the lowest of all goes.
    box.add({.leaderboard_id = "b", .player_id = "new", .score = 1});
    pending = box.pending();
    for (auto& p : pending) EXPECT_NE(p.score, 100) << "the lowest report was given up";
}

TEST(DeviceLeaderboard, RanksByScoreThenEarlierDayAndFindsThePlayersRow) {
    MemoryPreferenceStore store;
    DeviceLeaderboard board(store);
    // add_into only fills a batch; each one is stored before the next call, so that the next row
    // is judged against the rows already there.
    auto add = [&](const char* player, int64_t score, int32_t date, int32_t seq) {
        PrefBatch batch;
        bool made = board.add_into(batch, {"b", player, score, date, seq});
        store.set_many(batch);
        return made;
    };
    add("a", 50, 20261201, 1);
    add("b", 70, 20261202, 2);
    add("c", 50, 20261130, 3);  // ties with "a" and made earlier: ranked first
    add("x", 999, 20261203, 4);
    PrefBatch other;
    board.add_into(other, {"another board", "a", 5, 1, 5});
    store.set_many(other);
    auto top = board.top("b", 10);
    ASSERT_EQ(top.size(), 4u);
    std::vector<std::string> order;
    for (auto& e : top) order.push_back(e.user_id + ":" + std::to_string(e.rank));
    EXPECT_EQ(order, (std::vector<std::string>{"x:1", "b:2", "c:3", "a:4"}));
    // "c" is third of four, so a window of three has "b" above it and "a" below, which puts "c" at
    // index 1.
    auto around = board.around("b", "c", 3);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[1].user_id, "c");
    EXPECT_TRUE(board.around("b", "nobody", 3).empty());
    // A full board keeps its best rows: a low score no longer makes it, a high one replaces the lowest.
    for (int i = 0; i < DeviceLeaderboard::kRows; ++i) add("f", 1000 + i, 20261224, 10 + i);
    // The loop added kRows rows from 1000 upwards, all for "f", since one player may hold many
    // rows. They push out the earlier ones, whose best was 999. So 10 is refused, 5000 takes the
    // place of 1000, and 1001 is left as the lowest.
    EXPECT_FALSE(add("late", 10, 20261224, 100));
    EXPECT_TRUE(add("late", 5000, 20261224, 101));
    auto rows = board.rows("b");
    ASSERT_EQ(rows.size(), size_t(DeviceLeaderboard::kRows));
    EXPECT_EQ(rows.front().player_id, "late");
    EXPECT_EQ(rows.back().score, 1001);
}

// Two days of daily challenges fill every slot; the all-time board still takes its rows, from
// the oldest day's.
TEST(DeviceLeaderboard, APastDaysBoardGivesWayBeforeTheAllTimeOne) {
    MemoryPreferenceStore store;
    DeviceLeaderboard board(store);
    // Every row gets the same date, so only the ids tell the two days apart.
    auto add = [&](const std::string& id, int64_t score, int32_t seq) {
        PrefBatch batch;
        bool made = board.add_into(batch, {id, "me", score, 20261224, seq});
        store.set_many(batch);
        return made;
    };
    const std::string all = "lb", yesterday = "lb-daily-20261223", today = "lb-daily-20261224";
    int seq = 0;
    for (int i = 0; i < DeviceLeaderboard::kRows; ++i) add(yesterday, 9000 + i, ++seq);
    for (int i = 0; i < DeviceLeaderboard::kRows; ++i) add(today, 8000 + i, ++seq);
    // Yesterday's scores are the highest, so a choice by score alone would not touch them. The two
    // all-time rows take the places of its 9000 and 9001, which leaves 9002 as its lowest; 8100
    // replaces today's own 8000, so that board stays full.
    EXPECT_TRUE(add(all, 10, ++seq)) << "a low all-time row still makes it";
    EXPECT_TRUE(add(today, 8100, ++seq)) << "a full board replaces its own lowest";
    EXPECT_TRUE(add(all, 20, ++seq));
    EXPECT_EQ(board.rows(all).size(), 2u);
    EXPECT_EQ(board.rows(yesterday).size(), size_t(DeviceLeaderboard::kRows) - 2);
    EXPECT_EQ(board.rows(yesterday).back().score, 9002) << "the oldest day's lowest rows went";
    EXPECT_EQ(board.rows(today).size(), size_t(DeviceLeaderboard::kRows));
}

TEST(PlayerNames, DrawnNamesPassTheCheckAndHostileOnesDoNot) {
    for (uint64_t d : {0ull, 1ull, 12345ull, ~0ull}) {
        EXPECT_TRUE(acceptable_player_name(make_player_name(true, d))) << make_player_name(true, d);
        EXPECT_TRUE(acceptable_player_name(make_player_name(false, d))) << make_player_name(false, d);
    }
    EXPECT_NE(make_player_name(false, 1), make_player_name(false, 2));
    // The escaped names are control characters or bytes that are not valid UTF-8. The Korean name
    // has to pass, so the check cannot simply refuse bytes above 0x7f. The last two rows sit at
    // the length limit and one past it, counted in bytes.
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"Swift Crate 10", true},
                 {"하역왕", true},
                 {"", false},
                 {"   ", false},
                 {"tab\there", false},
                 {"new\nline", false},
                 {"\x7f", false},
                 {"\xc2\x85", false},
                 {"\xff", false},
                 {"\xe0\x80\xaf", false},
                 {"\xed\xa0\x80", false},
                 {"\xea\xb0", false},
                 {std::string(kMaxNameBytes, 'a'), true},
                 {std::string(kMaxNameBytes + 1, 'a'), false}};
    for (auto& c : cases) EXPECT_EQ(acceptable_player_name(c.name), c.ok) << c.name;
}

}  // namespace lb::test
