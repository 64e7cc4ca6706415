#include "frontend/game_settings.h"

#include "data/data_manager.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gamekit/howto_manager.h"
#include "gamekit/sound_switch.h"
#include "gameplay/game_play_manager.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"

namespace lb {

using game::show;
using game::shown;

// Objects already marked destroyed are passed over, so a panel on its way out is not returned.
GameSettings* find_settings(Scene& scene) {
    for (auto* o : scene.objects())
        if (auto* g = o->get<GameSettings>(); g && !o->destroyed()) return g;
    return nullptr;
}

void GameSettings::play(const char* sound) { game::play_sound(scene(), sound); }

void GameSettings::pop(const ObjRef& button) {
    if (auto* o = button.get())
        if (auto* a = o->get<Animator>()) a->play("Button");
}

void GameSettings::on_start() {
    DM = game::find<DataManager>(scene(), "DataManager");
    show(Panel, false);
    setting = false;
    // The shop panel is taken by position, so it must stay the first child of BoxManager.
    if (auto* b = scene().find("BoxManager")) Shop = b->first_child();
}

void GameSettings::tick() {
    // The back key (Escape on desktop, the back gesture in the browser, a script headless)
    // closes what is on top: the how-to pages, then the shop, then this panel; with none of
    // them open it opens the panel. Pages opened over the panel close first and the game stays
    // paused behind it.
    if (engine().input().back_pressed) {
        if (shown(HowtoView)) {
            if (auto* h = find_howto(scene())) h->AllactiveFalse();
        } else if (shown(Shop)) {
            show(Shop, false);
        } else if (setting) {
            SettingEnd();
        } else if (auto gm = game::find<GamePlayManager>(scene(), "GameManager"); gm && shown(gm->GameOver)) {
            // The results offer no pause: there the back key does what their reward panel's
            // close button does, and nothing more.
            gm->RewardPanelOff();
        } else {
            SettingStart();
        }
    }
    On = show_sound_switch(engine(), SoundOn, SoundOff);
    show_symbol_switch();
}

void GameSettings::show_symbol_switch() {
    const bool on = shared(*this).saved.ShowSymbols != 0;
    game::set_text(SymbolsLabel, game::tr(engine(), on ? game::texts::kSymbolsOn : game::texts::kSymbolsOff));
    if (auto* b = Symbols.get())
        if (auto* img = b->get<UIImage>()) img->color = on ? Color{0.35f, 0.6f, 1.0f, 1} : Color{0.6f, 0.62f, 0.66f, 1};
}

void GameSettings::SymbolControl() {
    play("MenuClick");
    pop(Symbols);
    auto& saved = shared(*this).saved;
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    saved.ShowSymbols = saved.ShowSymbols != 0 ? 0 : 1;
    if (DM) DM->SaveSymbols();
    show_symbol_switch();
}

void GameSettings::SettingStart() {
    engine().time().time_scale = 0;
    show(Panel, true);
    setting = true;
    engine().events().emit(engine().time().frame, "pause", {{"open", true}});
}

void GameSettings::SettingEnd() {
    engine().time().time_scale = 1;
    show(Panel, false);
    setting = false;
    engine().events().emit(engine().time().frame, "pause", {{"open", false}});
}

void GameSettings::RePlay() {
    play("MenuClick");
    pop(Regame);
    // This path skips SettingEnd, so the scale the panel set to 0 is put back here, and no closing
    // "pause" event goes out.
    engine().time().time_scale = 1;
    engine().load_scene("GameScene");
}

void GameSettings::SoundControl() {
    bool was_on = On;
    play("MenuClick");
    switch_sound(engine(), !was_on, SoundOn, SoundOff);
    // Updated at once, so a second click before the next tick switches back instead of repeating
    // the same change.
    On = !was_on;
    if (DM) DM->SaveSoundSetting();
}

void GameSettings::QuitBtn() {
    play("MenuClick");
    pop(Quit);
    engine().quit();
}

void GameSettings::pause_for_absence() {
    // With the panel already open, another SettingStart would emit a second opening "pause" event.
    // An open shop or how-to page stays open, and the back key closes it before the panel.
    if (!setting) SettingStart();
}

}  // namespace lb
