/*
 * Loads up to ten public all-time rows around the local player and writes them to the engine's
 * log. LoadHighScore logs how many rows came, then each row's player id, rank and score, and then
 * asks for those players' names and logs them too. Both steps answer through callbacks, which stop
 * quietly if the component is gone.
 */
#include "services/leaderboard_test.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/comp_ref.h"
#include "engine/engine.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace lb {

void LeaderboardTest::LoadHighScore() {
    // Each callback looks the component up through this reference, as it may be destroyed while a
    // load is under way.
    CompRef<LeaderboardTest> self(this);
    ScoreQuery query{.leaderboard_id = LeaderboardIds::of(engine()).leaderboard_rankingboard,
                     .start = ScoreStart::PlayerCentered,
                     .rows = 10,
                     .collection = ScoreCollection::Public,
                     .span = ScoreTimeSpan::AllTime};
    game_services(engine()).load_scores(query, [self](std::vector<LeaderboardEntry> scores) {
        auto* me = self.get();
        if (!me) return;
        Log& log = me->engine().log();
        log.line("Iscore" + std::to_string(scores.size()));
        std::vector<std::string> ids;
        for (auto& s : scores) {
            log.line("Iscore" + s.user_id);
            log.line("Iscore" + std::to_string(s.rank));
            log.line("Iscore" + std::to_string(s.value));
            ids.push_back(s.user_id);
        }
        // Only the count goes into the next callback, since ids ends with this one.
        size_t asked = ids.size();
        game_services(me->engine()).load_users(ids, [self, asked](std::vector<UserProfile> users) {
            auto* me2 = self.get();
            if (!me2) return;
            // A client may return fewer profiles than were asked for, so the loop ends at the
            // shorter count. Each line takes its id from the profile itself, not from its
            // position.
            for (size_t i = 0; i < users.size() && i < asked; ++i)
                me2->engine().log().line("userName : User with id '" + users[i].id + "' is " + users[i].user_name);
        });
    });
}

}  // namespace lb
