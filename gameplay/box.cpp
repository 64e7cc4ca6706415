/*
 * Keeps one board box's picture, cover and bounce in step with its entry in the shared rules
 * state. The Decide calls let the rules roll on that entry, then spawn the pack or coin that comes
 * back; the two colour rolls also repaint the box. Clicked raises the bounce flag and unClick
 * lowers it, which is also the moment the whole board can be hidden.
 */
#include "gameplay/box.h"

#include "data/shared_values.h"
#include "gamekit/kit.h"
#include "gameplay/coin_manager.h"
#include "gameplay/color_manager.h"
#include "gameplay/game_play_manager.h"
#include "rules/tuning.h"
#include "gameplay/truck_manager.h"
#include "shop/box_manager.h"

namespace lb {

void Box::on_create() {
    sr_ = object().get<Sprite>();
    if (sr_) sr_->order = 0;
    ani_ = object().get<Animator>();
    slot_ = shared(*this).game.board.add();
    hasCover = true;
}

// slot_ is -1 until on_create has run, so nothing may call this earlier.
rules::BoardBox& Box::core() const { return shared(*this).game.board.box(slot_); }

void Box::on_start() {
    BM_ = game::find<BoxManager>(scene(), "BoxManager");
    if (!BM_) return;
    if (!BM_->dress(sr_, Cover.get())) hasCover = false;
    engine().log().line("This Costume Num" + std::to_string(BM_->SelectedBox));
}

void Box::late_tick() { game::show(Cover, !core().CoinAppear && hasCover); }

void Box::paint(int n) {
    if (sr_)
        if (auto* cm = CM ? CM->get<ColorManager>() : nullptr) sr_->color = cm->of(n);
}

void Box::place(rules::Piece piece) {
    if (piece == rules::Piece::Pack) {
        if (auto* t = Packing.get()) scene().spawn(*t, object().position());
    } else if (piece == rules::Piece::Coin) {
        if (auto* t = Coin.get()) {
            SceneObject& coin = scene().spawn(*t, object().position());
            // Through placed_by the coin can clear this box's CoinAppear if its own ray finds no
            // box.
            if (auto* cm = coin.get<CoinManager>()) cm->placed_by = &object();
        }
    }
}

void Box::DecideColor() {
    // The roll comes first because paint reads BoxIndex.
    place(rules::new_colour(core(), shared(*this).play, engine().random()));
    paint(core().BoxIndex);
}

void Box::DecideColorDifferentTruck() {
    auto tm = game::find<TruckManager>(scene(), "Truck");
    // -1 is no palette index; it stands for a missing truck.
    const int truck_colour = tm ? tm->core().TruckIndex : -1;
    place(rules::new_colour_avoiding(core(), truck_colour, shared(*this).play, engine().random()));
    paint(core().BoxIndex);
}

void Box::DecidePacking() { place(rules::roll_piece(core(), shared(*this).play, engine().random())); }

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
    // Several boxes can bounce at once, so only the last one tapped takes the board away.
    if (gm && gm->BoxCheck && object().name == gm->LastClickbox) {
        engine().log().line("BoxDisappear" + object().name);
        engine().log().line("NormalBoardFalse");
        game::show(gm->NormalBoard, false);
    }
}

bool Box::covered() const {
    if (core().CoinAppear) return true;
    // Packs are free-standing objects spawned at the box's own point.
    const Vec3 at = object().position();
    for (auto* pack : scene().find_all_with_tag("Pack")) {
        // Depth is ignored and the reach is 0.01 units: a pack 0.006 off in both x and y gives
        // 0.000072 and covers the box, one 0.02 off in x gives 0.0004 and does not.
        Vec3 d = pack->position() - at;
        if (d.x * d.x + d.y * d.y < 1e-4f) return true;
    }
    return false;
}

void Box::gameoverPick() {
    if (sr_) sr_->order = 15;
}

}  // namespace lb
