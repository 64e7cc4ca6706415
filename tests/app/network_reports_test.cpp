// The online client's outbox against a transport of the test's own: what each answer of the
// board does to a waiting report, how often a report goes out while its answer is coming, what
// an answer on its way when the app closes does, the replay a waiting report holds on to, and
// the days the board's rows come with.
// No server and no clock: answers are handed out when the test says, frames are stepped.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "app/network_game_services.h"
#include "engine/engine.h"
#include "services/daily_challenge.h"
#include "replay/replay.h"
#include "services/score_outbox.h"
#include "services/store_text.h"
#include "tests/replay/bot_game.h"

namespace lb::test {

namespace {

// Holds every request until the test answers it; counts the score submissions.
class HeldTransport final : public Transport {
public:
    void send(HttpRequest request, Done done) override {
        if (request.method == "POST" && request.path.rfind("/v1/scores", 0) == 0) ++submissions;
        held_.emplace_back(std::move(request), std::move(done));
    }
    void poll() override {
        while (!ready_.empty()) {
            auto [answer, done] = std::move(ready_.front());
            ready_.pop_front();
            done(answer);
        }
    }
    // The oldest held request gets this answer at the next poll.
    bool answer(int status, std::string body) {
        if (held_.empty()) return false;
        ready_.emplace_back(HttpAnswer{status, std::move(body), {}}, std::move(held_.front().second));
        held_.pop_front();
        return true;
    }
    size_t held() const { return held_.size(); }
    // The app closes: the request under way gets `closing_status`, if any, and its answer is read.
    void finish() override {
        if (closing_status) answer(*closing_status, R"({"improved":true,"best":1})");
        poll();
    }
    int submissions = 0;
    std::optional<int> closing_status;

private:
    std::deque<std::pair<HttpRequest, Done>> held_;
    std::deque<std::pair<HttpAnswer, Done>> ready_;
};

struct OnlineDevice {
    MemoryPreferenceStore prefs;
    MemoryReplayStore replays;
    std::unique_ptr<Engine> engine;
    HeldTransport* transport = nullptr;
    std::unique_ptr<NetworkGameServices> client;
    int64_t score = 0;

    OnlineDevice() {
        const std::string s = kept_bot_game_bytes();
        const std::vector<uint8_t> bytes(s.begin(), s.end());
        Replay r;
        std::string error;
        EXPECT_TRUE(decode_replay(bytes, r, error)) << error;
        score = r.final_score;
        replays.keep(bytes);
        PrefBatch signed_in;
        put_text(signed_in, "Online.id", std::string(32, 'a'));
        put_text(signed_in, "Online.token", "token");
        prefs.set_many(signed_in);
        engine = std::make_unique<Engine>(EngineDesc{.prefs = &prefs});
        start_client();
    }
    // The client as the app makes it at its start.
    void start_client() {
        client.reset();
        auto t = std::make_unique<HeldTransport>();
        transport = t.get();
        client = std::make_unique<NetworkGameServices>(*engine, std::move(t), &replays);
        client->activate();
    }
    ~OnlineDevice() {
        client.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step({}, 1.0 / 60);
    }
};

// A kept game that ended with `score` (none of them the bot game's).
std::vector<uint8_t> game_scoring(int32_t score) {
    Replay r;
    r.final_score = score;
    ReplayFrame frame;
    frame.time_units = 1;
    r.frames.push_back(frame);
    return encode_replay(r);
}

bool keeps_game_scoring(const ReplayStore& replays, int64_t score) {
    for (auto& bytes : replays.recent()) {
        Replay r;
        std::string error;
        if (decode_replay(bytes, r, error) && r.final_score == score) return true;
    }
    return false;
}

size_t saved_reports(PreferenceStore& prefs) { return ScoreOutbox(prefs, "OnlineOutbox").size(); }

}  // namespace

TEST(OnlineReports, AReportWaitingForItsAnswerGoesOutOnce) {
    OnlineDevice device;
    std::optional<bool> delivered;
    device.client->report_score(device.score, "board", [&](bool ok) { delivered = ok; });
    device.frames(600);  // ten seconds of frames with the answer still on its way
    EXPECT_EQ(device.transport->submissions, 1) << "one request per report while its answer is coming";
    EXPECT_FALSE(delivered);
    ASSERT_TRUE(device.transport->answer(200, R"({"improved":true,"best":1})"));
    device.frames(2);
    EXPECT_EQ(delivered, std::optional<bool>(true));
    EXPECT_EQ(device.client->outbox().size(), 0u);
    device.frames(600);
    EXPECT_EQ(device.transport->submissions, 1) << "a delivered report is not sent again";
}

// A board in trouble (5xx, too busy) is away for now: the report waits and goes again after the
// back-off. A refusal (4xx) drops it for good.
TEST(OnlineReports, ServerTroubleKeepsTheReportARefusalDropsIt) {
    struct Case {
        int status;
        bool kept;
    };
    for (Case c : {Case{500, true}, Case{502, true}, Case{503, true}, Case{429, true}, Case{408, true},
                   Case{422, false}, Case{400, false}, Case{401, false}}) {
        SCOPED_TRACE(c.status);
        OnlineDevice device;
        std::optional<bool> answered;
        device.client->report_score(device.score, "board", [&](bool ok) { answered = ok; });
        device.frames(1);
        ASSERT_TRUE(device.transport->answer(c.status, R"({"error":"trouble"})"));
        device.frames(2);
        EXPECT_EQ(answered, std::optional<bool>(false));
        EXPECT_EQ(device.client->outbox().size(), c.kept ? 1u : 0u);
        device.frames(3 * 60);  // past the first back-off of 2 s
        EXPECT_EQ(device.transport->submissions, c.kept ? 2 : 1);
        if (!c.kept) continue;
        ASSERT_TRUE(device.transport->answer(200, R"({"improved":true,"best":1})"));
        device.frames(2);
        EXPECT_EQ(device.client->outbox().size(), 0u) << "delivered on the next try";
    }
}

// The board took the report, and the app closes before the answer was read: the answer is read
// as the client goes, so the report is not sent again at the next start.
TEST(OnlineReports, AReportTheBoardTookLeavesTheSavedOutboxThoughTheAppClosesAsTheAnswerComes) {
    OnlineDevice device;
    device.client->report_score(device.score, "board", nullptr);
    device.frames(1);
    ASSERT_EQ(device.transport->held(), 1u) << "under way";
    EXPECT_EQ(saved_reports(device.prefs), 1u);
    device.transport->closing_status = 200;
    device.client.reset();
    EXPECT_EQ(saved_reports(device.prefs), 0u);
}

// Offline, more games than the device keeps come after the best: its replay stays while its
// report waits, the report goes in at a later start, and then the replay goes like any other.
TEST(OnlineReports, AWaitingReportsReplayOutlivesTheNewestGamesUntilTheReportGoes) {
    OnlineDevice device;
    device.client->report_score(device.score, "board", nullptr);
    device.frames(1);
    ASSERT_TRUE(device.transport->answer(503, R"({"error":"away"})"));
    device.frames(2);
    for (int32_t game = 1; game <= int32_t(ReplayStore::kKept) + 5; ++game) device.replays.keep(game_scoring(game));
    EXPECT_TRUE(keeps_game_scoring(device.replays, device.score)) << "held for the waiting report";
    EXPECT_EQ(device.replays.recent().size(), ReplayStore::kKept + 1);

    device.start_client();  // the next start, the board back
    device.frames(1);
    ASSERT_TRUE(device.transport->answer(200, R"({"improved":true,"best":1})"));
    device.frames(2);
    EXPECT_EQ(saved_reports(device.prefs), 0u);
    EXPECT_FALSE(
        device.engine->log().contains("[online] report dropped: no replay of this game is kept on the device"));
    device.replays.keep(game_scoring(7));
    EXPECT_FALSE(keeps_game_scoring(device.replays, device.score)) << "no longer needed: gone with the next game kept";
    EXPECT_EQ(device.replays.recent().size(), ReplayStore::kKept);
}

// A row's day comes from the board as it says it; whatever is not a calendar's day (missing, as
// from a server before rows had days, out of range, not a whole number) is 0, which the screen
// shows as "-". A day's board shows its own day on every row.
TEST(OnlineReports, BoardRowsComeWithTheDayTheirBestWasSet) {
    const std::string row = R"({"rank":1,"id":"00000000000000000000000000000001","name":"n","score":5)";
    struct Case {
        const char* day;  // what follows "score" in the row
        int32_t all_time, daily;
    };
    for (Case c : {Case{R"(,"day":20261230})", 20261230, 20261224}, Case{R"(,"day":0})", 0, 20261224},
                   Case{"}", 0, 20261224}, Case{R"(,"day":-20261230})", 0, 20261224},
                   Case{R"(,"day":999999999})", 0, 20261224}, Case{R"(,"day":18446744073709551615})", 0, 20261224},
                   Case{R"(,"day":20261230.5})", 0, 20261224}, Case{R"(,"day":"20261230"})", 0, 20261224}}) {
        SCOPED_TRACE(c.day);
        for (const std::string& board : {std::string("board"), daily_board_id("board", 20261224)}) {
            OnlineDevice device;
            std::optional<std::vector<LeaderboardEntry>> rows;
            device.client->load_scores({.leaderboard_id = board, .rows = 10},
                                       [&](std::vector<LeaderboardEntry> r) { rows = std::move(r); });
            device.frames(1);
            ASSERT_TRUE(device.transport->answer(200, R"({"rows":[)" + row + c.day + "]}"));
            device.frames(2);
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->size(), 1u);
            EXPECT_EQ((*rows)[0].value, 5);
            EXPECT_EQ((*rows)[0].date, board == "board" ? c.all_time : c.daily) << board;
        }
    }
}

}  // namespace lb::test
