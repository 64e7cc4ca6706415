// One contract for every board back end: SQLite and Redis must keep players, names and best
// scores alike, rank alike (ties in id order) and keep the best under concurrent offers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <memory>
#include <thread>

#include <sqlite3.h>

#include "server/game_digest.h"
#include "server/redis_board_store.h"
#include "server/sqlite_board_store.h"
#include "tests/replay/bot_game.h"
#include "tests/server/redis_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

using namespace lb::server;

namespace {

// Holds both stores to one behaviour by running the same test bodies on a Backend parameter, whose
// function builds the store on a new folder or a new Redis server. The tests call the store
// directly, with no HTTP and no verification, so short made-up strings can serve as replays. The
// tests outside the shared suite first write data in an older form through raw SQL or Redis
// commands, then open a store on it and check what it reads and what a later offer changes.
// Helpers build ids whose text order matches their number, which the tie checks rely on.
const std::string kAll = kAllTimeBoard;
constexpr int32_t kDay = 20261224;

// Pads the number to 32 lowercase hex digits, so 10 ends in "0a" and 42 in "2a". With a fixed
// width, text order equals numeric order for the non-negative numbers used here. The buffer of 40
// leaves room for the terminator.
std::string id_of(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "%032x", n);
    return id;
}

// One row of the suite's parameter. `make` returns null when the back end cannot run and puts the
// reason in `skip`; a server it starts is handed back through the pointer reference, and the
// fixture then owns it.
struct Backend {
    const char* name;
    std::unique_ptr<BoardStore> (*make)(RedisServer*&, const std::filesystem::path& folder, std::string& skip);
};

std::unique_ptr<BoardStore> make_sqlite(RedisServer*&, const std::filesystem::path& folder, std::string&) {
    return std::make_unique<SqliteBoardStore>((folder / "board.db").string());
}

// The server pointer is handed over before the check, so TearDown frees the server even when it
// did not come up and the test is skipped.
std::unique_ptr<BoardStore> make_redis(RedisServer*& redis, const std::filesystem::path&, std::string& skip) {
    redis = new RedisServer();
    if (!redis->up()) {
        skip = redis->why_not();
        return nullptr;
    }
    return std::make_unique<RedisBoardStore>(redis->address(), "contract");
}

}  // namespace

// Gives each test an empty store of the parameter's kind. It owns the Redis server through a raw
// pointer, which stays null for SQLite.
class BoardStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    RedisServer* redis = nullptr;
    lb::test::TempFolder folder{"lb_board"};
    std::unique_ptr<BoardStore> store;
    void SetUp() override {
        std::string skip;
        store = GetParam().make(redis, folder, skip);
        // A skip in SetUp bypasses the test body, but TearDown still runs, with `store` null.
        if (!store) GTEST_SKIP() << skip;
    }
    void TearDown() override {
        // The store goes first because it talks to the server deleted next. Resetting a null store
        // and deleting a null pointer do nothing, so this also suits SQLite and skipped runs.
        store.reset();
        delete redis;
    }
    // Registers player n and, for a positive score, puts it on the all-time board; 0 leaves the
    // player without a row. The replay text is derived from the score. A failed ASSERT returns
    // from this helper only, so the calling test goes on.
    void add(int n, int64_t score) {
        ASSERT_TRUE(store->add_player(id_of(n), "hash" + std::to_string(n)));
        if (score > 0) {
            ASSERT_TRUE(store->offer_best(kAll, id_of(n), score, "replay" + std::to_string(score), kDay));
        }
    }
};

TEST_P(BoardStoreContract, PlayersAndNames) {
    EXPECT_TRUE(store->add_player(id_of(1), "h1"));
    // The stored hash must remain "h1" after this refused call, which the check on token_hash
    // below confirms.
    EXPECT_FALSE(store->add_player(id_of(1), "other")) << "an id is given once";
    auto p = store->player(id_of(1));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->token_hash, "h1");
    EXPECT_EQ(p->name, "");
    EXPECT_FALSE(store->player(id_of(2)));
    EXPECT_TRUE(store->set_name(id_of(1), "트럭 King"));
    EXPECT_EQ(store->player(id_of(1))->name, "트럭 King");
    EXPECT_FALSE(store->set_name(id_of(2), "ghost"));
    EXPECT_FALSE(store->player(id_of(2))) << "naming an unknown id makes no player";
    EXPECT_FALSE(store->offer_best(kAll, id_of(2), 10, "r", kDay)) << "an unknown player has no best";
    EXPECT_EQ(store->players_ranked(kAll), 0);
}

TEST_P(BoardStoreContract, BestOnlyWithItsReplay) {
    add(1, 0);
    EXPECT_TRUE(store->offer_best(kAll, id_of(1), 500, "five hundred", kDay));
    EXPECT_FALSE(store->offer_best(kAll, id_of(1), 300, "three hundred", kDay));
    // An equal score counts as no improvement, so the first replay to reach 500 stays.
    EXPECT_FALSE(store->offer_best(kAll, id_of(1), 500, "again", kDay));
    EXPECT_EQ(store->best(kAll, id_of(1))->score, 500);
    EXPECT_EQ(store->best_replay(kAll, id_of(1)), "five hundred");
    // The explicit length of 12 keeps the zero byte and what follows it; built from the bare
    // literal, the string would stop at "nine". A store that treats replays as C strings fails the
    // comparison below.
    EXPECT_TRUE(store->offer_best(kAll, id_of(1), 900, std::string("nine\0hundred", 12), kDay));
    EXPECT_EQ(store->best(kAll, id_of(1))->score, 900);
    EXPECT_EQ(store->best_replay(kAll, id_of(1)), std::string("nine\0hundred", 12)) << "replays are bytes";
    EXPECT_EQ(store->players_ranked(kAll), 1);
}

// A best comes back with the day it was set on, in every read; only a better score moves it,
// and each board keeps its own.
TEST_P(BoardStoreContract, ABestKeepsTheDayItWasSetOn) {
    const std::string day_board = "daily-20261224";
    add(1, 0);
    add(2, 0);
    EXPECT_TRUE(store->offer_best(kAll, id_of(1), 500, "r", 20261201));
    // The higher score has the earlier day, so player 2 leads at 700 with player 1 behind. The
    // index [1] in the reads below is therefore player 1.
    EXPECT_TRUE(store->offer_best(kAll, id_of(2), 700, "r", 20261130));
    EXPECT_FALSE(store->offer_best(kAll, id_of(1), 300, "r", 20261202)) << "a lower score leaves the day";
    EXPECT_FALSE(store->offer_best(kAll, id_of(1), 500, "r", 20261203)) << "an equal score leaves the day";
    EXPECT_EQ(store->best(kAll, id_of(1))->day, 20261201);
    EXPECT_EQ(store->top(kAll, 10)[1].day, 20261201);
    // Around player 1 with one neighbour each side, the rows are player 2 and then player 1, so
    // the player's own row is second.
    EXPECT_EQ(store->around(kAll, id_of(1), 1)[1].day, 20261201) << "the player's own row";
    EXPECT_EQ(store->around(kAll, id_of(1), 1)[0].day, 20261130) << "a row above";
    EXPECT_EQ(store->around(kAll, id_of(2), 1)[1].day, 20261201) << "a row below";

    // 900 passes 700 and swaps the two rows: player 1 is now first and player 2, still on
    // 20261130, second.
    EXPECT_TRUE(store->offer_best(kAll, id_of(1), 900, "r", 20261231));
    EXPECT_EQ(store->best(kAll, id_of(1))->day, 20261231) << "a better score moves the day";
    EXPECT_EQ(store->top(kAll, 1)[0].day, 20261231);
    EXPECT_EQ(store->top(kAll, 10)[1].day, 20261130);

    // The day given differs from the date in the board's name, which shows that the row keeps the
    // argument and does not derive a day from the name.
    EXPECT_TRUE(store->offer_best(day_board, id_of(1), 100, "r", 20261225));
    EXPECT_EQ(store->best(day_board, id_of(1))->day, 20261225);
    EXPECT_EQ(store->best(kAll, id_of(1))->day, 20261231) << "each board keeps its own day";
}

TEST_P(BoardStoreContract, RanksTopAndAroundWithTiesInIdOrder) {
    // ids 1..9 with scores; 4 and 6 tie with 5's score
    const int64_t scores[] = {0, 100, 900, 300, 500, 500, 500, 700, 200, 800};
    // Index 0 of the array is a filler so that n is both id and index. The order becomes 2, 9, 7,
    // 4, 5, 6, 3, 8, 1, with ranks 1 to 9.
    for (int n = 1; n <= 9; ++n) add(n, scores[n]);
    store->set_name(id_of(2), "top");
    auto top = store->top(kAll, 4);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].id, id_of(2));
    EXPECT_EQ(top[0].name, "top");
    EXPECT_EQ(top[0].score, 900);
    EXPECT_EQ(top[1].id, id_of(9));
    EXPECT_EQ(top[3].id, id_of(4)) << "of equal scores the lower id first";
    // Ranks count rows, not distinct scores: the three players at 500 hold 4, 5 and 6 rather than
    // sharing 4.
    EXPECT_EQ(top[3].rank, 4);
    EXPECT_EQ(store->top(kAll, 100).size(), 9u);

    // Up to two rows on each side plus the player's own makes five, ranks 3 to 7. The window cuts
    // across the tie, so the neighbours are right only if ties are ordered in both directions.
    auto mid = store->around(kAll, id_of(5), 2);
    ASSERT_EQ(mid.size(), 5u);
    EXPECT_EQ(mid[0].id, id_of(7));
    EXPECT_EQ(mid[1].id, id_of(4));
    EXPECT_EQ(mid[2].id, id_of(5));
    EXPECT_EQ(mid[2].rank, 5);
    EXPECT_EQ(mid[3].id, id_of(6));
    EXPECT_EQ(mid[4].id, id_of(3));
    EXPECT_EQ(mid[4].rank, 7);

    auto first = store->around(kAll, id_of(2), 2);
    // A window at the edge shrinks instead of shifting: the leader gets itself and two below, not
    // five rows.
    ASSERT_EQ(first.size(), 3u) << "nothing above the best";
    EXPECT_EQ(first[0].rank, 1);
    auto last = store->around(kAll, id_of(1), 3);
    ASSERT_EQ(last.size(), 4u) << "nothing below the last";
    EXPECT_EQ(last.back().rank, 9);
    EXPECT_EQ(last.back().score, 100);
    // An id with no row on the board gives an empty window rather than an error.
    EXPECT_TRUE(store->around(kAll, id_of(42), 3).empty());

    EXPECT_EQ(store->best(kAll, id_of(6))->rank, 6);
    EXPECT_FALSE(store->best(kAll, id_of(42)));
}

TEST_P(BoardStoreContract, ConcurrentOffersOfOnePlayerKeepTheHighest) {
    add(1, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                // i * 8 + t takes each value from 0 to 319 once, and multiplying by 37 modulo 1000
                // scatters them, so the scores are distinct and reach the store out of order. The
                // peak is at i = 3, t = 3: 27 * 37 = 999, plus 1 is 1000.
                const int64_t score = 1 + (i * 8 + t) * 37 % 1000;
                // Replay and day are both derived from the score, so a best put together from two
                // different offers shows up as a mismatch below. For 1000 they are "r1000" and
                // 20001000.
                store->offer_best(kAll, id_of(1), score, "r" + std::to_string(score), int32_t(20000000 + score));
            }
        });
    for (auto& th : threads) th.join();
    int64_t highest = 0;
    // Repeats the senders' formula instead of writing 1000 down, so the expectation follows if the
    // loop bounds change.
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 40; ++i) highest = std::max<int64_t>(highest, 1 + (i * 8 + t) * 37 % 1000);
    EXPECT_EQ(store->best(kAll, id_of(1))->score, highest);
    EXPECT_EQ(store->best_replay(kAll, id_of(1)), "r" + std::to_string(highest)) << "the replay belongs to the best";
    EXPECT_EQ(store->best(kAll, id_of(1))->day, 20000000 + highest) << "so does the day";
}

TEST_P(BoardStoreContract, EachBoardKeepsItsOwnBestsRanksAndReplays) {
    const std::string day = "daily-20261224", next_day = "daily-20261225";
    add(1, 0);
    add(2, 0);
    EXPECT_TRUE(store->offer_best(kAll, id_of(1), 900, "all 900", kDay));
    EXPECT_TRUE(store->offer_best(day, id_of(1), 300, "day 300", kDay));
    EXPECT_TRUE(store->offer_best(day, id_of(2), 500, "day 500", kDay));
    // 200 is below this board's 300, while the 400 that follows beats it; each offer is compared
    // with the row of its own board only.
    EXPECT_FALSE(store->offer_best(day, id_of(1), 200, "day 200", kDay)) << "best-only within the day's board";
    EXPECT_TRUE(store->offer_best(day, id_of(1), 400, "day 400", kDay))
        << "the all-time 900 does not block a day's 400";

    EXPECT_EQ(store->best(kAll, id_of(1))->score, 900);
    EXPECT_EQ(store->best(day, id_of(1))->score, 400);
    // Player 2's 500 leads the day's board, so 400 is second there, though the same player is
    // first on the all-time board.
    EXPECT_EQ(store->best(day, id_of(1))->rank, 2);
    EXPECT_EQ(store->best_replay(kAll, id_of(1)), "all 900");
    EXPECT_EQ(store->best_replay(day, id_of(1)), "day 400");
    EXPECT_FALSE(store->best(kAll, id_of(2))) << "a day's score is not on the all-time board by itself";
    EXPECT_FALSE(store->best_replay(next_day, id_of(1)));
    ASSERT_EQ(store->top(day, 10).size(), 2u);
    EXPECT_EQ(store->top(day, 10)[0].id, id_of(2));
    EXPECT_EQ(store->top(kAll, 10).size(), 1u);
    EXPECT_TRUE(store->top(next_day, 10).empty());
    EXPECT_EQ(store->around(day, id_of(1), 1).size(), 2u);
    EXPECT_TRUE(store->around(next_day, id_of(1), 1).empty());
    EXPECT_EQ(store->players_ranked(day), 2);
    EXPECT_EQ(store->players_ranked(kAll), 1);

    // The remaining checks need a queue; a back end without one ends the test here as passed, not
    // skipped.
    if (!store->has_queue()) return;
    // The leading empty field is the submission's id, which enqueue assigns and returns.
    store->enqueue({{}, id_of(1), 10, "r", day, 20261225});
    auto taken = store->take("w1", 100);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->board, day) << "a queued submission keeps its board";
    EXPECT_EQ(taken->day, 20261225) << "and the day it was sent";
}

TEST_P(BoardStoreContract, QueueHandsEachSubmissionToOneWorker) {
    if (!store->has_queue()) GTEST_SKIP() << "this back end verifies in the request";
    add(1, 0);
    const std::string a = store->enqueue({{}, id_of(1), 10, std::string("r\0a", 3)});
    const std::string b = store->enqueue({{}, id_of(1), 20, "rb"});
    EXPECT_EQ(store->submission(a)->state, SubmissionState::Queued);
    auto first = store->take("w1", 100);
    // The first submission is taken but not finished at this point, so the second worker must get
    // the other one.
    auto second = store->take("w2", 100);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, a);
    EXPECT_EQ(first->replay, std::string("r\0a", 3));
    EXPECT_EQ(first->score, 10);
    EXPECT_EQ(second->id, b);
    // Both submissions are still unfinished here; having been taken is enough to keep them from a
    // third worker.
    EXPECT_FALSE(store->take("w3", 50)) << "nothing left";
    // Outcomes are recorded from what take returned, and submission() then reports them under the
    // id that enqueue gave out.
    store->finish(*first, {SubmissionState::Refused, "the replay ends before its game is over", 0});
    store->finish(*second, {SubmissionState::Accepted, {}, 20});
    EXPECT_EQ(store->submission(a)->state, SubmissionState::Refused);
    EXPECT_EQ(store->submission(a)->reason, "the replay ends before its game is over");
    EXPECT_EQ(store->submission(b)->score, 20);
    // An id that was never handed out gives no submission.
    EXPECT_FALSE(store->submission("1-1"));
}

TEST_P(BoardStoreContract, AGameIsOwnedByItsFirstClaimant) {
    const std::string game(64, 'a'), other(64, 'b');
    add(1, 0);
    add(2, 0);
    // claim_game returns the owner after the call, not a yes or no, so a claimant has won when the
    // answer equals its own id. Claiming again is harmless to the owner.
    EXPECT_EQ(store->claim_game(game, id_of(1)), id_of(1));
    EXPECT_EQ(store->claim_game(game, id_of(2)), id_of(1)) << "taken";
    EXPECT_EQ(store->claim_game(game, id_of(1)), id_of(1)) << "still the owner's";
    EXPECT_EQ(store->claim_game(other, id_of(2)), id_of(2));
    std::vector<std::thread> racers;
    std::atomic<int> owners{0};
    const std::string raced(64, 'c');
    // The comparison adds 1 for a thread that sees its own id returned. Two winners would give 2,
    // and a lost claim 0. Ids 10 to 17 are not registered here, so a claim does not depend on a
    // player record.
    for (int t = 0; t < 8; ++t)
        racers.emplace_back([&, t] { owners += store->claim_game(raced, id_of(10 + t)) == id_of(10 + t); });
    for (auto& r : racers) r.join();
    EXPECT_EQ(owners, 1) << "one claimant wins a race";
}

TEST_P(BoardStoreContract, SharedReplaysAreKeptUnderTheirCodeOnce) {
    // A zero byte and a non-UTF-8 byte test that the store is binary-safe. The length is 12: three
    // letters, the two special bytes, a space and six letters. The space also ends the \xff
    // escape.
    const std::string bytes("lbr\0\xff shared", 12);
    EXPECT_TRUE(store->keep_shared("Ab3dE6gH9j", 4321, bytes));
    EXPECT_FALSE(store->keep_shared("Ab3dE6gH9j", 1, "other")) << "a code is given once";
    auto kept = store->shared("Ab3dE6gH9j");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->score, 4321);
    EXPECT_EQ(kept->replay, bytes) << "the bytes come back as they went in";
    // Differs from the kept code in the case of its first letter alone.
    EXPECT_FALSE(store->shared("ab3dE6gH9j")) << "codes are case-sensitive";
    // Quotes and SQL text in a code are data to look up, and no such code exists.
    EXPECT_FALSE(store->shared("' OR 1=1 --"));
    EXPECT_EQ(store->shared_count(), 1);
    EXPECT_EQ(store->players_ranked(kAll), 0) << "a shared replay is not a board row";
}

// A file written when the store held one board keeps its bests, now as the all-time board's.
TEST(SqliteBoardStore, AFileOfOneBoardBecomesTheAllTimeBoard) {
    const lb::test::TempFolder folder("lb_oneboard");
    const auto file = folder / "board.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        // The old `best` table has no board column and one row per player. Opening a store must
        // carry that row over with its score and replay and keep the player's name.
        const char* old_schema =
            "CREATE TABLE players(id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, name TEXT NOT NULL DEFAULT '');"
            "CREATE TABLE best(player TEXT PRIMARY KEY REFERENCES players(id), score INTEGER NOT NULL, "
            "replay BLOB NOT NULL);"
            "INSERT INTO players(id, token_hash, name) VALUES('00000000000000000000000000000001', 'h', 'old');"
            "INSERT INTO best(player, score, replay) VALUES('00000000000000000000000000000001', 777, x'0102');";
        ASSERT_EQ(sqlite3_exec(db, old_schema, nullptr, nullptr, nullptr), SQLITE_OK);
        // The raw connection closes before a store opens the file, so no handle of this block can
        // hold a lock on it.
        sqlite3_close(db);
    }
    for (int open = 0; open < 2; ++open) {  // and again: the move happens once
        SqliteBoardStore store(file.string());
        auto row = store.best(kAll, id_of(1));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->score, 777);
        EXPECT_EQ(row->name, "old");
        EXPECT_EQ(store.best_replay(kAll, id_of(1)), std::string("\x01\x02"));
        EXPECT_EQ(store.players_ranked(kAll), 1);
    }
}

namespace {

// Reads the version number from the file's header over a connection of its own, so it can be
// called while a store has the file open. A file that never set one reads 0; -1 means that the
// query gave no row.
int64_t user_version(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    const int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Runs raw SQL on the file and, when `replay` is not empty, replaces the replay of player 3
// through a bound blob, since a real game's bytes cannot stand in the SQL text as they are. It
// returns void because the ASSERT macros require that.
void write_file(const std::filesystem::path& file, const std::string& sql, const std::string& replay = {}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (!replay.empty()) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "UPDATE scores SET replay = ? WHERE player = '00000000000000000000000000000003'", -1, &s,
                           nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so they need not outlive
        // the call.
        sqlite3_bind_blob(s, 1, replay.data(), int(replay.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

}  // namespace

// A file of the layout before it said its version (several boards, ranks counted by walking the
// board) gets the rank counts and the owners of the games on it, once; a file of a newer server
// is left as it is.
TEST(SqliteBoardStore, AnOlderLayoutIsBroughtUpToDateAndANewerOneRefused) {
    const lb::test::TempFolder folder("lb_layout0");
    const auto file = folder / "board.db";
    std::string sql =
        "CREATE TABLE players(id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, name TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE scores(board TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), "
        "score INTEGER NOT NULL, replay BLOB NOT NULL, PRIMARY KEY(board, player));"
        "CREATE INDEX scores_order ON scores(board, score DESC, player ASC);"
        "CREATE TABLE shared(code TEXT PRIMARY KEY, score INTEGER NOT NULL, replay BLOB NOT NULL);";
    // Scores across every level of the counts, and a tie.
    const int64_t scores[] = {0, 5, 70000, 300, 16777300, 300, 1};
    for (int n = 1; n <= 6; ++n) {
        sql += "INSERT INTO players(id, token_hash) VALUES('" + id_of(n) + "', 'h');";
        sql += "INSERT INTO scores VALUES('all', '" + id_of(n) + "', " + std::to_string(scores[n]) + ", x'00');";
    }
    sql += "INSERT INTO scores VALUES('daily-20261224', '" + id_of(1) + "', 9, x'00');";
    const std::string game = kept_bot_game_bytes();
    // Only player 3's row gets a real recording. The others hold a single zero byte, so the update
    // has to cope with replays that are no game.
    write_file(file, sql, game);
    // Confirms the starting point: the SQL above sets no version, so the file reads as the layout
    // without one.
    ASSERT_EQ(user_version(file), 0);
    Replay replay;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(game.begin(), game.end()), replay, error));
    {
        SqliteBoardStore store(file.string());
        EXPECT_EQ(user_version(file), SqliteBoardStore::kSchemaVersion);
        // Indexed by id. Scores 16777300, 70000, 300, 300, 5 and 1 belong to players 4, 2, 3, 5, 1
        // and 6; the tie at 300 goes to player 3, then 5.
        const int64_t ranks[] = {0, 5, 2, 3, 1, 4, 6};
        for (int n = 1; n <= 6; ++n) EXPECT_EQ(store.best(kAll, id_of(n))->rank, ranks[n]) << n;
        EXPECT_EQ(store.players_ranked(kAll), 6);
        EXPECT_EQ(store.players_ranked("daily-20261224"), 1);
        // Player 6 claims the game and is told 3, though this test never claimed it for 3: opening
        // the file drew the owner from the stored replay.
        EXPECT_EQ(store.claim_game(game_digest(replay), id_of(6)), id_of(3)) << "the game kept for 3 is 3's";
        // Moves player 6 from last to first, so the second opening has a change to the rank counts
        // to preserve.
        EXPECT_TRUE(store.offer_best(kAll, id_of(6), 20000000, "r", kDay));
    }
    {
        SqliteBoardStore again(file.string());  // opened again: nothing is moved or counted twice
        // With 20000000 player 6 leads and the others each drop one place: player 4 goes from 1 to
        // 2 and player 1 from 5 to 6. Counting rows again on this opening would push the ranks
        // higher.
        const int64_t ranks[] = {0, 6, 3, 4, 2, 5, 1};
        for (int n = 1; n <= 6; ++n) EXPECT_EQ(again.best(kAll, id_of(n))->rank, ranks[n]) << n;
        EXPECT_EQ(again.players_ranked(kAll), 6);
        EXPECT_EQ(again.claim_game(game_digest(replay), id_of(6)), id_of(3));
        EXPECT_EQ(again.best(kAll, id_of(1))->day, 0) << "a row from before days has none";
        EXPECT_EQ(again.best(kAll, id_of(6))->day, kDay);
    }
    // 99 plays the part of a version above the one this server knows.
    write_file(file, "PRAGMA user_version = 99");
    EXPECT_THROW(SqliteBoardStore newer(file.string()), std::runtime_error);
    // The refusal comes before anything is written to the version, so the newer server can still
    // use the file.
    EXPECT_EQ(user_version(file), 99);
}

// A file of layout 1 (bests without their day) gets the column, its rows day 0, once; a better
// score then keeps its day, and what else the file held is as it was.
TEST(SqliteBoardStore, ALayoutWithoutDaysGetsThemWithItsRowsAtDayZero) {
    // The old file is made by stepping back from a current one: a store fills it and closes, then
    // raw SQL removes the day and sets version 1. The index is replaced first because SQLite does
    // not drop a column that an index uses.
    const lb::test::TempFolder folder("lb_layout1");
    const auto file = folder / "board.db";
    {
        SqliteBoardStore store(file.string());
        for (int n = 1; n <= 3; ++n) ASSERT_TRUE(store.add_player(id_of(n), "h"));
        ASSERT_TRUE(store.set_name(id_of(1), "old"));
        ASSERT_TRUE(store.offer_best(kAll, id_of(1), 300, "r1", kDay));
        ASSERT_TRUE(store.offer_best(kAll, id_of(2), 500, "r2", kDay));
        ASSERT_TRUE(store.offer_best("daily-20261224", id_of(3), 40, "r3", kDay));
        ASSERT_TRUE(store.keep_shared("Ab3dE6gH9j", 4321, "shared"));
    }
    // What layout 1 wrote: this layout less the day.
    write_file(file,
               "DROP INDEX scores_order; CREATE INDEX scores_order ON scores(board, score DESC, player ASC); "
               "ALTER TABLE scores DROP COLUMN day; PRAGMA user_version = 1;");
    // Without this check a failed step back would let the test pass on a file that needed no
    // change.
    ASSERT_EQ(user_version(file), 1);
    // The first pass upgrades the file and then offers a better score; the second opens the
    // upgraded file. Player 2 leads with 500 and later 600, so the checks that both passes share
    // hold for player 1 in row 1.
    for (int open = 0; open < 2; ++open) {
        SqliteBoardStore store(file.string());
        EXPECT_EQ(user_version(file), SqliteBoardStore::kSchemaVersion);
        const auto top = store.top(kAll, 10);
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[1].id, id_of(1));
        EXPECT_EQ(top[1].name, "old");
        EXPECT_EQ(top[1].score, 300);
        EXPECT_EQ(store.best(kAll, id_of(1))->rank, 2) << "the counts are untouched";
        EXPECT_EQ(store.best_replay(kAll, id_of(1)), "r1");
        EXPECT_EQ(store.best("daily-20261224", id_of(3))->score, 40);
        EXPECT_EQ(store.shared("Ab3dE6gH9j")->score, 4321);
        if (open == 0) {
            for (const auto& row : top) EXPECT_EQ(row.day, 0) << row.id;
            // Row 1 around the leader is player 1, which covers the neighbour query as well as top
            // and best.
            EXPECT_EQ(store.around(kAll, id_of(2), 1)[1].day, 0);
            EXPECT_TRUE(store.offer_best(kAll, id_of(2), 600, "r2b", 20261230));
        } else {
            EXPECT_EQ(top[0].day, 20261230) << "a best set since keeps its day";
            // Only the row that got a better score has a day; a second upgrade that reset the
            // column would show in the row above it.
            EXPECT_EQ(top[1].day, 0);
        }
    }
}

// Redis data from before bests kept their day reads day 0, and a better score sets one.
TEST(RedisBoardStore, ABestKeptBeforeDaysReadsDayZero) {
    RedisServer redis;
    if (!redis.up()) GTEST_SKIP() << redis.why_not();
    {
        // Takes the port from the digits after the last colon of the server's address. The
        // connection closes with this block, before the store is opened.
        RedisConnection c("127.0.0.1", std::stoi(redis.address().substr(redis.address().rfind(':') + 1)));
        for (int n = 1; n <= 2; ++n) c.run({"HSET", "old:player:" + id_of(n), "token_hash", "h"});
        // Scores go in negated because a sorted set ascends: -500 comes before -300, so the best
        // is first. Redis orders equal scores by member text, which puts ties in id order. No day
        // is written anywhere.
        c.run({"ZADD", "old:board", "-500", id_of(1), "-300", id_of(2)});
        c.run({"SET", "old:replay:" + id_of(1), "r1"});
    }
    // The prefix must match the "old" of the keys written above, or the store would find an empty
    // board.
    RedisBoardStore store(redis.address(), "old");
    EXPECT_EQ(store.best(kAll, id_of(1))->day, 0);
    ASSERT_EQ(store.top(kAll, 10).size(), 2u);
    EXPECT_EQ(store.top(kAll, 10)[1].day, 0);
    EXPECT_EQ(store.around(kAll, id_of(1), 1)[1].day, 0);
    // 800 lifts player 2 above player 1's 500, so row 0 carries the new day and row 1 is now
    // player 1, still without one.
    EXPECT_TRUE(store.offer_best(kAll, id_of(2), 800, "r2", 20261230));
    EXPECT_EQ(store.top(kAll, 10)[0].day, 20261230);
    EXPECT_EQ(store.top(kAll, 10)[1].day, 0);
}

// Each Backend's name becomes the suffix of its test names, so it has to be made of letters,
// digits or underscores, as GoogleTest requires, and be unique in this list.
INSTANTIATE_TEST_SUITE_P(Backends, BoardStoreContract,
                         ::testing::Values(Backend{"SQLite", make_sqlite}, Backend{"Redis", make_redis}),
                         [](const ::testing::TestParamInfo<Backend>& p) { return std::string(p.param.name); });

}  // namespace lb::test
