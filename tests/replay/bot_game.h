// A whole game played by the bot on a headless app session, recorded as a replay: what the
// replay and server tests play back and submit.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/app_session.h"
#include "app/service_choice.h"
#include "app/autoplay.h"
#include "data/shared_values.h"
#include "app/input_script.h"

namespace lb::test {

struct BotGame {
    Replay replay;
    int32_t score = 0;  // the score the game ended with
};

// Plays headless with the bot until a game ends, poking the session as a player's phone would
// (a resize, a trip to the background, the back key) so those are recorded too.
inline BotGame play_one_game(uint64_t seed, int time_base, double frame_seconds, bool disturb) {
    SessionDesc desc;
    desc.seed = seed;
    desc.time_base = time_base;
    desc.keep_lines = false;
    choose_services(desc, ServiceOptions{});
    AppSession session(std::move(desc));
    Engine& engine = session.engine();
    engine.audio().set_recording(false);
    AutoplayOptions bot_options;
    bot_options.seed = seed;
    bot_options.miss_chance = 0.01;
    auto bot = make_autoplay(engine, bot_options);
    TouchTracker tracker;
    for (int frame = 0; frame < 60 * 60 * 10 && !session.last_replay(); ++frame) {
        const bool in_play = engine.current_scene() == "GameScene";
        if (disturb && in_play && frame % 900 == 450) session.resized(720 + frame % 7, 1280);
        if (disturb && in_play && frame % 1300 == 650) {
            session.sent_away();  // opens the pause panel; the back key closes it again
            session.step(tracker.take_frame(), frame_seconds);
            tracker.back();
        }
        bot->feed(engine, tracker);
        session.step(tracker.take_frame(), frame_seconds);
    }
    BotGame g;
    if (session.last_replay()) g.replay = *session.last_replay();
    g.score = shared(engine).play.score;
    return g;
}

// The device's game services, with a board's seed of the daily challenge already served.
class ServedDailySeed final : public GameServicesClient {
public:
    ServedDailySeed(std::unique_ptr<GameServicesClient> inner, uint64_t seed) : inner_(std::move(inner)), seed_(seed) {}
    void set_debug_log(bool on) override { inner_->set_debug_log(on); }
    void activate() override { inner_->activate(); }
    void sign_in(Done done) override { inner_->sign_in(std::move(done)); }
    bool signed_in() const override { return inner_->signed_in(); }
    std::string local_player_id() const override { return inner_->local_player_id(); }
    std::string local_player_name() const override { return inner_->local_player_name(); }
    void set_local_player_name(const std::string& name, Done done) override {
        inner_->set_local_player_name(name, std::move(done));
    }
    void report_score(int64_t score, const std::string& id, Done done) override {
        inner_->report_score(score, id, std::move(done));
    }
    void show_leaderboard(const std::string& id) override { inner_->show_leaderboard(id); }
    void load_scores(const ScoreQuery& query, ScoresLoaded done) override {
        inner_->load_scores(query, std::move(done));
    }
    void load_users(const std::vector<std::string>& ids, ProfilesLoaded done) override {
        inner_->load_users(ids, std::move(done));
    }
    DailySeed daily_seed(int32_t) const override { return {DailySeed::State::Served, seed_}; }

private:
    std::unique_ptr<GameServicesClient> inner_;
    uint64_t seed_;
};

// A daily challenge of `day` played as a player would: the title's daily button, then the bot
// until the game ends. `items`: the three items are bought before it (a daily game leaves them).
// `served`: the seed a board served for the day; unset: the day's public seed (no board).
inline BotGame play_one_daily_game(uint64_t seed, int32_t day, bool items = false,
                                   std::optional<uint64_t> served = std::nullopt) {
    SessionDesc desc;
    desc.seed = seed;
    desc.time_base = 60;
    desc.keep_lines = false;
    desc.today = [day] { return day; };
    choose_services(desc, ServiceOptions{});
    if (served)
        desc.make_game_services = [device = desc.make_game_services, s = *served](Engine& e) {
            return std::make_unique<ServedDailySeed>(device(e), s);
        };
    AppSession session(std::move(desc));
    Engine& engine = session.engine();
    engine.audio().set_recording(false);
    auto& shop = shared(engine).shop;
    shop.TruckSlow = shop.FeverMore = shop.ClearBomb = items;
    TouchTracker tracker;
    for (int frame = 0; frame < 8 * 60; ++frame) session.step(tracker.take_frame(), 1.0 / 60);
    Vec2 at;
    if (auto* button = engine.scene().find("DailyBtn"); button && screen_position_of(engine, *button, at)) {
        tracker.press(1, at);
        tracker.release(1, at);
    }
    session.step(tracker.take_frame(), 1.0 / 60);
    AutoplayOptions bot_options;
    bot_options.seed = seed;
    bot_options.miss_chance = 0.01;
    auto bot = make_autoplay(engine, bot_options);
    for (int frame = 0; frame < 60 * 60 * 10 && !session.last_replay(); ++frame) {
        bot->feed(engine, tracker);
        session.step(tracker.take_frame(), 1.0 / 60);
    }
    BotGame g;
    if (session.last_replay()) g.replay = *session.last_replay();
    g.score = shared(engine).play.score;
    return g;
}

// The bot game kept in the source tree (tests/replay/data/bot_game.lbr), as bytes; or another
// file of that folder (bot_game_format1.lbr: an earlier bot game in the form before the checksum).
inline std::string kept_bot_game_bytes(const char* name = "bot_game.lbr") {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "data" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace lb::test
