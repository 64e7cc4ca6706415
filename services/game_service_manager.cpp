/*
 * Starts the game-services client when the component is created and signs the player in. The
 * result comes back on a later frame through a handle, which gives null if the component is gone
 * by then.
 */
#include "services/game_service_manager.h"

#include "engine/engine.h"
#include "gamekit/kit.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace lb {

void GameServiceManager::on_create() {
    auto& client = game_services(engine());
    client.set_debug_log(true);
    client.activate();
    LogIn();
}

void GameServiceManager::LogIn() {
    CompRef<GameServiceManager> self(this);
    game_services(engine()).sign_in([self](bool ok) {
        auto* me = self.get();
        if (!me) return;
        Engine& e = me->engine();
        me->userID = ok ? game_services(e).local_player_name() : "Login Failed";
        e.log().line("userID : " + me->userID);
        // Emitted last, so that a listener already finds userID set.
        e.events().emit(e.time().frame, "signin", {{"ok", ok}});
    });
}

void GameServiceManager::ShowLeaderboardUI() {
    game::play_sound(scene(), "MenuClick");
    game_services(engine()).show_leaderboard(LeaderboardIds::of(engine()).leaderboard_rankingboard);
}

}  // namespace lb
