// GamePlayManager: the reward panel after a game. A video watched to its end adds twice the
// game's coins and saves them at once; the panel's close button only closes it.
#include <cstdint>

#include "data/data_manager.h"
#include "rules/saturating.h"
#include "engine/engine.h"
#include "gameplay/game_play_manager.h"
#include "gamekit/kit.h"

namespace lb {

void GamePlayManager::RewardPanelEarned() {
    auto& saved = shared(*this).saved;
    // The balance saturates instead of wrapping round on a huge reward.
    int64_t added = 2 * int64_t(counters().CoinGet);
    saved.TotalCoin = saturating_int32(int64_t(saved.TotalCoin) + added);
    int64_t total = saved.TotalCoin;
    if (auto dm = game::find<DataManager>(scene(), "DataManager")) dm->SaveCoin();
    game::show(RewardsAdsPanel, false);
    engine().events().emit(engine().time().frame, "reward_coins", {{"added", added}, {"coins_total", total}});
}

void GamePlayManager::RewardPanelOff() { game::show(RewardsAdsPanel, false); }

}  // namespace lb
