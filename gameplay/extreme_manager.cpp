#include "gameplay/extreme_manager.h"

#include <string>
#include <utility>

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
    hasCover = true;
    ModeChange = false;
}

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
    Random& rng = engine().random();
    int n = rng.range(0, 5);
    while (n == BoxIndex) n = rng.range(0, 5);
    if (sr_)
        if (auto* palette = CM.get()) sr_->color = palette->of(n);
    BoxIndex = n;
    auto* em = EM.get();
    int* count = em ? em->max_count_of(n) : nullptr;
    if (count) *count += 1;
    BoxOrderNum = count ? *count : 0;
    if (auto* label = boxNum.get())
        if (auto* t = label->get<WorldText>()) t->text = std::to_string(BoxOrderNum);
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
    if (!play->playEx)
        if (auto* em = EM.get()) em->HideText();
}

void ExtremeBox::unClick() {
    if (ani_) ani_->set_bool("Click", false);
    auto* play = gm.get();
    if (!play || play->playEx || play->BoxCheck || !ModeChange || object().name != play->LastClickEx) return;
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

void ExtremeManager::on_start() { CurrentNum = {1, 1, 1, 1, 1}; }

void ExtremeManager::ShuffleArray() {
    Random& rng = engine().random();
    int n = int(ExtremeBox.size());
    for (int k = 0; k < n; ++k) {
        int a = rng.range(0, n);
        int b = rng.range(0, n);
        std::swap(ExtremeBox[size_t(a)], ExtremeBox[size_t(b)]);
    }
}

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
    MaxCount = {};
    each_box([this](lb::ExtremeBox& b) {
        if (int* n = max_count_of(b.BoxIndex)) *n += 1;
    });
}

void ExtremeManager::ShowText() {
    auto* truck = TM.get();
    int colour = truck ? truck->TruckIndex : -1;
    each_box([colour](lb::ExtremeBox& b) { game::show(b.boxNum, b.BoxIndex == colour); });
}

void ExtremeManager::OnText() {
    each_box([](lb::ExtremeBox& b) { game::show(b.text, true); });
}

void ExtremeManager::HideText() {
    each_box([](lb::ExtremeBox& b) { game::show(b.text, false); });
}

void ExtremeManager::SetIdle() {
    MaxCount = {};
    CurrentNum = {1, 1, 1, 1, 1};
}

}  // namespace lb
