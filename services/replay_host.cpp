/*
 * Turns a WatchAnswer into the sentence the player reads, choosing Korean or English through the
 * engine's language setting.
 */
#include "services/replay_host.h"

#include "gamekit/kit.h"

namespace lb {

namespace {
constexpr game::Text kCannotWatch{"이 게임은 재생할 수 없어요.", "This game cannot be played."};
}  // namespace

std::string watch_refusal(Engine& e, const WatchAnswer& a) {
    switch (a.state) {
        case WatchAnswer::State::Watching: return "";
        case WatchAnswer::State::OtherRules:
            return game::korean(e)
                       ? "이 게임은 다른 규칙(버전 " + std::to_string(a.recorded_rules) + ")으로 기록되어 이 버전(" +
                             std::to_string(a.our_rules) + ")에서는 볼 수 없어요."
                       : "Recorded under game rules " + std::to_string(a.recorded_rules) +
                             "; this version plays rules " + std::to_string(a.our_rules) + ", so it cannot be shown.";
        // The player gets this fixed text; `a.why` is not part of it.
        case WatchAnswer::State::Unreadable: return std::string(game::tr(e, kCannotWatch));
    }
    // Reached only if `state` holds a value outside the enum, since each named case returns.
    return "";
}

}  // namespace lb
