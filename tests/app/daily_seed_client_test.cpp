// The daily challenge with a server set: the title asks the server for the day's seed; while it
// is on its way the daily button says so and does nothing; once given, the daily is played with
// it and its report carries a replay of that seed to the day's board; when it cannot be had,
// the daily is played with the day's public seed and its score stays on this device's board.
// No server and no clock: the test answers each request when it says, frames are stepped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>

#include "app/app_session.h"
#include "app/autoplay.h"
#include "app/input_script.h"
#include "app/network_game_services.h"
#include "app/service_choice.h"
#include "data/shared_values.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "services/daily_challenge.h"
#include "replay/base64url.h"
#include "services/device_leaderboard.h"

namespace lb::test {

namespace {

using nlohmann::json;

constexpr int32_t kDay = 20261224;
constexpr uint64_t kServed = 0x00c0ffee00005eedULL;

// Holds every request until the test answers it, and remembers every one sent.
class AnsweredTransport final : public Transport {
public:
    void send(HttpRequest request, Done done) override {
        sent.push_back(request);
        held_.emplace_back(std::move(request), std::move(done));
    }
    void poll() override {
        while (!ready_.empty()) {
            auto [answer, done] = std::move(ready_.front());
            ready_.pop_front();
            done(answer);
        }
    }
    // The oldest held request to a path beginning with `path` gets this answer at the next poll.
    bool answer(const std::string& path, int status, std::string body) {
        for (auto it = held_.begin(); it != held_.end(); ++it)
            if (it->first.path.rfind(path, 0) == 0) {
                ready_.emplace_back(HttpAnswer{status, std::move(body), status ? "" : "no network"},
                                    std::move(it->second));
                held_.erase(it);
                return true;
            }
        return false;
    }
    bool holds(const std::string& path) const {
        for (auto& [r, done] : held_)
            if (r.path.rfind(path, 0) == 0) return true;
        return false;
    }
    std::vector<HttpRequest> sent;

private:
    std::deque<std::pair<HttpRequest, Done>> held_;
    std::deque<std::pair<HttpAnswer, Done>> ready_;
};

class DailyWithServer : public ::testing::Test {
protected:
    AnsweredTransport* transport = nullptr;
    std::unique_ptr<AppSession> session;
    TouchTracker tracker;

    void start(const std::string& language) {
        SessionDesc desc;
        desc.language = language;
        desc.time_base = 60;
        desc.today = [] { return kDay; };
        desc.replays = std::make_unique<MemoryReplayStore>();
        ReplayStore* kept = desc.replays.get();
        ServiceOptions services;
        services.ads = ServiceOptions::Ads::Off;
        choose_services(desc, services);
        desc.make_game_services = [this, kept](Engine& e) {
            auto t = std::make_unique<AnsweredTransport>();
            transport = t.get();
            return std::make_unique<NetworkGameServices>(e, std::move(t), kept);
        };
        session = std::make_unique<AppSession>(std::move(desc));
        engine().audio().set_recording(false);
        transport->answer("/v1/players", 201, json{{"id", std::string(32, 'a')}, {"token", "token"}}.dump());
        frames(8 * 60);  // the intro, then the menu
    }
    Engine& engine() { return session->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session->step(tracker.take_frame(), 1.0 / 60);
    }
    std::string daily_text() { return engine().scene().find("DailyDate")->get<UIText>()->text; }
    void tap_daily() {
        Vec2 at;
        ASSERT_TRUE(screen_position_of(engine(), "DailyBtn", at));
        tracker.press(1, at);
        tracker.release(1, at);
        frames(2);
    }
    // The bot plays the daily to its end, then the results count up and report.
    const Replay& play_to_the_results() {
        auto bot = make_autoplay(engine(), AutoplayOptions{.miss_chance = 0.1, .seed = 4});
        for (int i = 0; i < 60 * 60 * 10 && !session->last_replay(); ++i) {
            bot->feed(engine(), tracker);
            session->step(tracker.take_frame(), 1.0 / 60);
        }
        EXPECT_TRUE(session->last_replay());
        frames(8 * 60);
        return *session->last_replay();
    }
    std::vector<json> daily_submissions() {
        std::vector<json> out;
        for (auto& r : transport->sent)
            if (r.path == "/v1/scores")
                if (json b = json::parse(r.body); b.value("board", "") == daily_server_board(kDay)) out.push_back(b);
        return out;
    }
    std::string day_board() { return daily_board_id(shared(engine()).services.settings.leaderboard_id, kDay); }
};

}  // namespace

TEST_F(DailyWithServer, WaitingTheButtonSaysSoAndATapStartsNothing) {
    start("English");
    EXPECT_TRUE(transport->holds("/v1/daily/20261224")) << "asked for as the title comes up";
    EXPECT_EQ(daily_text(), "DEC 24 · LOADING…");
    tap_daily();
    EXPECT_EQ(engine().current_scene(), "Title");
    EXPECT_EQ(shared(engine()).daily.requested, 0) << "nothing left behind for the next game";
    EXPECT_TRUE(engine().scene().find("PlayBtn")->active());
}

TEST_F(DailyWithServer, FetchedTheDailyIsPlayedWithTheServedSeedAndItsReportCarriesIt) {
    start("English");
    ASSERT_TRUE(transport->answer("/v1/daily/20261224", 200, json{{"day", kDay}, {"seed", "00c0ffee00005eed"}}.dump()));
    frames(2);
    EXPECT_EQ(daily_text(), "DEC 24");
    tap_daily();
    ASSERT_EQ(engine().current_scene(), "GameScene");
    EXPECT_TRUE(shared(engine()).daily.served);
    const Replay& game = play_to_the_results();
    EXPECT_EQ(game.start.seed, Random(kServed).state());
    ASSERT_GT(game.final_score, 0);
    auto sent = daily_submissions();
    ASSERT_EQ(sent.size(), 1u) << "the day's report went to the day's board";
    EXPECT_EQ(sent[0]["score"], game.final_score);
    Replay reported;
    std::string error;
    ASSERT_TRUE(decode_replay(*from_base64url(sent[0]["replay"].get<std::string>()), reported, error)) << error;
    EXPECT_EQ(reported.start.seed, Random(kServed).state()) << "the seed the server gave, for it to check";
    EXPECT_TRUE(DeviceLeaderboard(engine().prefs()).rows(day_board()).empty());
    EXPECT_EQ(engine().scene().find("DailyText")->get<UIText>()->text.rfind("DAILY CHALLENGE · DEC 24\n", 0), 0u);
}

TEST_F(DailyWithServer, OfflineTheDailyIsPlayedWithThePublicSeedOnThisDevicesBoardOnly) {
    start("English");
    ASSERT_TRUE(transport->answer("/v1/daily/20261224", 0, ""));
    frames(2);
    EXPECT_EQ(daily_text(), "DEC 24 · OFFLINE");
    tap_daily();
    ASSERT_EQ(engine().current_scene(), "GameScene");
    EXPECT_FALSE(shared(engine()).daily.served);
    const Replay& game = play_to_the_results();
    EXPECT_EQ(game.start.seed, daily_generator_state(kDay)) << "the day as it is played without a server";
    ASSERT_GT(game.final_score, 0);
    EXPECT_TRUE(daily_submissions().empty()) << "the server's day board would refuse it";
    EXPECT_EQ(engine().scene().find("DailyText")->get<UIText>()->text.rfind("DAILY CHALLENGE · DEC 24 · OFFLINE\n", 0),
              0u);
    auto rows = DeviceLeaderboard(engine().prefs()).rows(day_board());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, game.final_score);
    EXPECT_EQ(rows[0].date, kDay);
    // The day's board, while the server cannot be read, is this device's.
    std::optional<std::vector<LeaderboardEntry>> shown;
    game_services(engine()).load_scores({.leaderboard_id = day_board()},
                                        [&](auto entries) { shown = std::move(entries); });
    frames(1);
    ASSERT_TRUE(transport->answer("/v1/board/", 0, ""));
    frames(2);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ((*shown)[0].value, game.final_score);
}

TEST_F(DailyWithServer, TheButtonsWordsInKorean) {
    start("Korean");
    EXPECT_EQ(daily_text(), "12월 24일 · 불러오는 중…");
    ASSERT_TRUE(transport->answer("/v1/daily/20261224", 503, R"({"error":"the board is unavailable"})"));
    frames(2);
    EXPECT_EQ(daily_text(), "12월 24일 · 오프라인");
}

}  // namespace lb::test
