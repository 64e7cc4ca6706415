#include "gameplay/coin_manager.h"

#include "rules/saturating.h"
#include "data/shared_values.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "gamekit/kit.h"
#include "gameplay/box.h"
#include "gameplay/game_play_manager.h"

namespace lb {

void CoinManager::on_start() {
    GM = game::find<GamePlayManager>(scene(), "GameManager");
    auto hit = raycast(scene(), object().position(), {0, 0, 1}, 5.f);
    if (hit && hit->tag == "Box") BoxOn = hit->object;
    if (BoxOn) {
        show_box_picture(false);
        return;
    }
    // No box under the coin: take back what placing it did, so the box is not left out of the
    // counts and the board's coin limit is not used up for the rest of the game.
    if (auto* b = placed_by ? placed_by->get<Box>() : nullptr) b->core().CoinAppear = false;
    shared(*this).play.FieldCoinLimit -= 1;
    engine().log().line("coin found no box");
    scene().destroy(object());
}

void CoinManager::show_box_picture(bool shown) {
    if (auto* b = BoxOn.get())
        if (auto* sr = b->get<Sprite>()) sr->enabled = shown;
}

void CoinManager::GetCoin() {
    auto& play = shared(*this).play;
    if (auto* t = coinParticle.get()) scene().spawn(*t, object().position());
    show_box_picture(true);
    saturating_add_to(play.CoinGet, 1);
    play.FieldCoinLimit -= 1;
    if (auto* b = BoxOn ? BoxOn->get<Box>() : nullptr) {
        b->DecideColorDifferentTruck();
        b->core().CoinAppear = false;
    }
    SetBoxNum2();
    scene().destroy(object());
}

void CoinManager::RemoveCoin() {
    show_box_picture(true);
    shared(*this).play.FieldCoinLimit -= 1;
    if (auto* b = BoxOn ? BoxOn->get<Box>() : nullptr) b->core().CoinAppear = false;
}

void CoinManager::SetBoxNum2() {
    auto* b = BoxOn ? BoxOn->get<Box>() : nullptr;
    if (!GM || !b) return;
    GM->count_box(b->core().BoxIndex);
}

}  // namespace lb
