#include "gameplay/extreme_manager.h"

#include <string>
#include <utility>

#include "data/shared_values.h"
#include "engine/engine.h"
#include "gamekit/kit.h"
#include "gameplay/color_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "shop/box_manager.h"

namespace lb {

// ---- ExtremeBox --------------------------------------------------------------------------

void ExtremeBox::on_create() {
    sr_ = object().get<Sprite>();
    if (sr_) sr_->order = 0;
    ani_ = object().get<Animator>();
    slot_ = shared(*this).game.extreme.add();
    hasCover = true;
    ModeChange = false;
}

rules::NumberedBox& ExtremeBox::core() const { return shared(*this).game.extreme.box(slot_); }

void ExtremeBox::on_start() {
    BM = game::find<BoxManager>(scene(), "BoxManager");
    // The selected costume, and its cover when it has one (extreme boxes never hold a coin, so
    // nothing hides the cover again).
    if (auto* shop = BM.get())
        if (!shop->dress(sr_, Cover.get())) hasCover = false;
    gm = game::find<GamePlayManager>(scene(), "GameManager");
}

void ExtremeBox::tick() {
    if (hasCover) game::show(Cover, true);
}

void ExtremeBox::DecideColor() {
    shared(*this).game.extreme.new_colour(core(), engine().random());
    if (sr_)
        if (auto* palette = CM.get()) sr_->color = palette->of(core().BoxIndex);
    if (auto* label = boxNum.get())
        if (auto* t = label->get<WorldText>()) t->text = std::to_string(core().BoxOrderNum);
}

// A box tapped again while it still bounces bounces anew, so the bounce after the tap that ends
// an episode always reaches ModeCheck and unClick after the episode's end.
void ExtremeBox::Clicked() {
    if (!ani_) return;
    if (ani_->get_bool("Click")) ani_->reset();
    ani_->set_bool("Click", true);
}

void ExtremeBox::ModeCheck() {
    auto* play = gm.get();
    if (!play) return;
    if (play->BoxCheck) {
        ModeChange = false;
        return;
    }
    ModeChange = true;
    if (!play->core().extreme.playEx)
        if (auto* em = EM.get()) em->HideText();
}

void ExtremeBox::unClick() {
    if (ani_) ani_->set_bool("Click", false);
    auto* play = gm.get();
    if (!play || play->core().extreme.playEx || play->BoxCheck || !ModeChange || object().name != play->LastClickEx)
        return;
    engine().log().line("Unclick! Ext" + object().name);
    ModeChange = false;
    if (auto* em = EM.get()) em->SetIdle();
    game::show(play->ExtremeBoard, false);
}

void ExtremeBox::gameoverPick() {
    if (!sr_) return;
    const int lift = 15 - sr_->order;
    sr_->order = 15;
    // Its cover and its number go up with it, so the lifted box still shows what it carried.
    if (auto* cover = Cover.get())
        if (auto* s = cover->get<Sprite>()) s->order += lift;
    if (auto* label = boxNum.get()) {
        if (auto* badge = label->get<Sprite>()) badge->order += lift;
        if (auto* number = label->get<WorldText>()) number->order += lift;
    }
}

// ---- ExtremeManager ----------------------------------------------------------------------

rules::Extreme& ExtremeManager::core() const { return shared(*this).game.extreme; }

void ExtremeManager::on_start() { core().CurrentNum = {1, 1, 1, 1, 1}; }

// The board's order is the scene's list of boxes, shuffled by the core's draw.
void ExtremeManager::ShuffleArray() { rules::shuffle_board(ExtremeBox, engine().random()); }

void ExtremeManager::IdleSetting() {
    each_box([](lb::ExtremeBox& b) {
        b.DecideColor();
        b.ModeChange = false;
        if (auto* a = b.animator()) a->reset();
    });
}

void ExtremeManager::StartRoutine() {
    ShuffleArray();
    IdleSetting();
}

void ExtremeManager::CheckBoxes() {
    core().MaxCount = {};
    each_box([this](lb::ExtremeBox& b) {
        if (int* n = max_count_of(b.core().BoxIndex)) *n += 1;
    });
}

void ExtremeManager::ShowText() {
    auto* truck = TM.get();
    int colour = truck ? truck->core().TruckIndex : -1;
    each_box([colour](lb::ExtremeBox& b) { game::show(b.boxNum, b.core().BoxIndex == colour); });
}

void ExtremeManager::OnText() {
    each_box([](lb::ExtremeBox& b) { game::show(b.text, true); });
}

void ExtremeManager::HideText() {
    each_box([](lb::ExtremeBox& b) { game::show(b.text, false); });
}

void ExtremeManager::SetIdle() { core().set_idle(); }

}  // namespace lb
