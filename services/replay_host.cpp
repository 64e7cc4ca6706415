#include "services/replay_host.h"

#include "gamekit/kit.h"
#include "gamekit/texts.h"

namespace lb {

std::string watch_refusal(Engine& e, const WatchAnswer& a) {
    switch (a.state) {
        case WatchAnswer::State::Watching: return "";
        case WatchAnswer::State::OtherRules:
            return game::tr_fill(e, game::texts::kOtherRules,
                                 {std::to_string(a.recorded_rules), std::to_string(a.our_rules)});
        case WatchAnswer::State::Unreadable: return std::string(game::tr(e, game::texts::kGameNotPlayable));
    }
    return "";
}

}  // namespace lb
