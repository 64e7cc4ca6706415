#include "gameplay/box.h"

#include "data/shared_values.h"
#include "gamekit/kit.h"
#include "gameplay/coin_manager.h"
#include "gameplay/color_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/tuning.h"
#include "gameplay/truck_manager.h"
#include "shop/box_manager.h"

namespace lb {

void Box::on_create() {
    sr_ = object().get<Sprite>();
    if (sr_) sr_->order = 0;
    ani_ = object().get<Animator>();
    packed = CoinAppear = wasCoin = false;
    hasCover = true;
}

void Box::on_start() {
    BM_ = game::find<BoxManager>(scene(), "BoxManager");
    if (!BM_) return;
    if (!BM_->dress(sr_, Cover.get())) hasCover = false;
    engine().log().line("This Costume Num" + std::to_string(BM_->SelectedBox));
}

void Box::late_tick() { game::show(Cover, !CoinAppear && hasCover); }

void Box::paint(int n) {
    if (sr_)
        if (auto* cm = CM ? CM->get<ColorManager>() : nullptr) sr_->color = cm->of(n);
    BoxIndex = n;
}

void Box::DecideColor() {
    packed = false;
    CoinAppear = false;
    DecidePacking();
    int n = engine().random().range(0, 5);
    while (n == BoxIndex) n = engine().random().range(0, 5);
    paint(n);
}

void Box::DecideColorDifferentTruck() {
    packed = false;
    CoinAppear = false;
    DecidePacking();
    auto truck_index = [&] {
        auto tm = game::find<TruckManager>(scene(), "Truck");
        return tm ? tm->TruckIndex : -1;
    };
    int n = engine().random().range(0, 5);
    while (n == truck_index()) n = engine().random().range(0, 5);
    paint(n);
}

void Box::DecidePacking() {
    auto& play = shared(*this).play;
    Random& rng = engine().random();
    int p = rng.range(0, tuning::kPackOneIn);
    if (p == 0) {
        if (play.FieldPackLimit >= tuning::kMostPacks || CoinAppear) {
            packed = false;
            return;
        }
        packed = true;
        if (auto* t = Packing.get()) scene().spawn(*t, object().position());
        play.FieldPackLimit += 1;
        return;
    }
    int q = rng.range(0, tuning::kCoinOneIn);
    if (q != 0 || wasCoin) {
        wasCoin = false;
        return;
    }
    if (play.FieldCoinLimit >= tuning::kMostCoins || packed) {
        CoinAppear = false;
        return;
    }
    CoinAppear = true;
    wasCoin = true;
    if (auto* t = Coin.get()) {
        SceneObject& coin = scene().spawn(*t, object().position());
        if (auto* cm = coin.get<CoinManager>()) cm->placed_by = &object();
    }
    play.FieldCoinLimit += 1;
}

// A box tapped again while it still bounces bounces anew: the bounce after the tap that clears
// the last colour before a mode must end after the mode has begun, to take the board away.
void Box::Clicked() {
    if (!ani_) return;
    if (ani_->get_bool("Click")) ani_->reset();
    ani_->set_bool("Click", true);
}

void Box::unClick() {
    auto gm = game::find<GamePlayManager>(scene(), "GameManager");
    if (ani_) ani_->set_bool("Click", false);
    if (gm && gm->BoxCheck && object().name == gm->LastClickbox) {
        engine().log().line("BoxDisappear" + object().name);
        engine().log().line("NormalBoardFalse");
        game::show(gm->NormalBoard, false);
    }
}

bool Box::covered() const {
    if (CoinAppear) return true;
    // Packs are free-standing objects spawned at the box's own point.
    const Vec3 at = object().position();
    for (auto* pack : scene().find_all_with_tag("Pack")) {
        Vec3 d = pack->position() - at;
        if (d.x * d.x + d.y * d.y < 1e-4f) return true;
    }
    return false;
}

void Box::gameoverPick() {
    if (sr_) sr_->order = 15;
}

}  // namespace lb
