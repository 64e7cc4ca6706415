// The online client's outbox against a transport the test holds in its hand: a report the board
// took leaves the outbox even when the app closes before the answer was read, and the replay a
// waiting report needs outlives the newest kept games until the report is gone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/http_transport.h"
#include "app/network_game_services.h"
#include "engine/engine.h"
#include "replay/replay.h"
#include "replay/replay_store.h"
#include "services/score_outbox.h"

namespace lb::test {

namespace {

// Registers at once; a score is answered as `scores` says: held until the end (a request under
// way when the app closes), refused for now (the server away), or taken.
class HeldTransport final : public Transport {
public:
    enum class Scores { held, away, taken } scores = Scores::held;
    int submitted = 0;

    void send(HttpRequest request, Done done) override {
        if (request.path == "/v1/scores") ++submitted;
        waiting_.emplace_back(std::move(request), std::move(done));
    }
    void poll() override { answer(false); }
    void finish() override { answer(true); }

private:
    void answer(bool at_end) {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& [request, done] : waiting) {
            HttpAnswer a;
            if (request.path == "/v1/players") {
                a = {200, R"({"id":"0123456789abcdef0123456789abcdef","token":"t"})", ""};
            } else if (scores == Scores::away) {
                a = {0, "", "connection refused"};
            } else if (scores == Scores::held && !at_end) {
                waiting_.emplace_back(std::move(request), std::move(done));
                continue;
            } else {
                a = {200, R"({"rank":1})", ""};
            }
            done(std::move(a));
        }
    }
    std::vector<std::pair<HttpRequest, Done>> waiting_;
};

std::vector<uint8_t> game_scoring(int32_t score) {
    Replay r;
    r.final_score = score;
    ReplayFrame frame;
    frame.time_units = 1;
    r.frames.push_back(frame);
    return encode_replay(r);
}

bool has_game_scoring(const ReplayStore& replays, int32_t score) {
    for (auto& bytes : replays.recent()) {
        Replay r;
        std::string error;
        if (decode_replay(bytes, r, error) && r.final_score == score) return true;
    }
    return false;
}

struct Online {
    MemoryPreferenceStore store;
    MemoryReplayStore replays;
    Engine engine{EngineDesc{.seed = 1, .prefs = &store}};
    HeldTransport* transport = nullptr;
    std::unique_ptr<NetworkGameServices> client;

    Online() { open(); }
    void open() {
        auto t = std::make_unique<HeldTransport>();
        transport = t.get();
        client = std::make_unique<NetworkGameServices>(engine, std::move(t), &replays);
        client->activate();
        client->sign_in(nullptr);
        step();
    }
    void step(double seconds = 1.0 / 60) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) engine.step({}, 1.0 / 60);
    }
    size_t waiting() { return ScoreOutbox(store, "OnlineOutbox").size(); }
};

}  // namespace

TEST(OnlineOutbox, AReportTheBoardTookLeavesTheOutboxThoughTheAppClosedBeforeReadingTheAnswer) {
    Online app;
    ASSERT_TRUE(app.client->signed_in());
    app.replays.keep(game_scoring(4321));
    app.client->report_score(4321, "lb", nullptr);
    app.step();
    ASSERT_EQ(app.transport->submitted, 1);
    EXPECT_EQ(app.waiting(), 1u) << "under way";
    app.client.reset();  // the app closes while the answer is on its way
    EXPECT_EQ(app.waiting(), 0u) << "delivered, so not sent again at the next start";
}

TEST(OnlineOutbox, AWaitingReportsReplayOutlivesTheNewestGamesUntilTheReportGoes) {
    Online app;
    app.transport->scores = HeldTransport::Scores::away;
    app.replays.keep(game_scoring(4321));
    app.client->report_score(4321, "lb", nullptr);
    app.step();
    for (int32_t game = 1; game <= int32_t(ReplayStore::kKept) + 5; ++game) app.replays.keep(game_scoring(game));
    EXPECT_TRUE(has_game_scoring(app.replays, 4321)) << "held for the waiting report";
    EXPECT_EQ(app.replays.recent().size(), ReplayStore::kKept + 1);

    // Another start of the app, the board back: the report goes in with its replay.
    app.client.reset();
    app.open();
    app.transport->scores = HeldTransport::Scores::taken;
    app.step(3);
    EXPECT_EQ(app.waiting(), 0u);
    EXPECT_FALSE(app.engine.log().contains("[online] report dropped: no replay of this game is kept on the device"));
    app.replays.keep(game_scoring(7));
    EXPECT_FALSE(has_game_scoring(app.replays, 4321)) << "no longer needed: it goes with the next game kept";
    EXPECT_EQ(app.replays.recent().size(), ReplayStore::kKept);
}

}  // namespace lb::test
