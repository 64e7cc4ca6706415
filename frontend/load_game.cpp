#include "frontend/load_game.h"

#include "data/data_manager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gamekit/howto_manager.h"
#include "services/daily_game.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

using game::show;

void LoadGame::on_start() {
    once = true;
    if (auto* s = logo ? logo->get<Sprite>() : nullptr) LogoC = s->color;
    LogoFade = 1.5f;
    gameON = true;
    DM = game::find<DataManager>(scene(), "DataManager");
    show(Shop, false);
    show(TSBuy, false);
    show(FMBuy, false);
    show(CBBuy, false);
    if (auto shop = game::find<BoxManager>(scene(), "BoxManager")) shop->mark_sales_with({TSBuy, FMBuy, CBBuy});
    // The board's seed of the day is asked for as the title comes up, so it is there (or known
    // not to be) by the time the menu shows.
    dailyDay = daily_today(engine());
    fetch_daily_seed(engine());
}

// Today's date on the daily button, and how the day's seed stands; at midnight, the new day's.
void LoadGame::update_daily_button() {
    if (const int32_t today = daily_today(engine()); today != dailyDay) {
        dailyDay = today;
        fetch_daily_seed(engine());
    }
    if (gameON) return;  // the menu is not up yet
    const std::string text = daily_button_text(engine());
    if (auto* t = dailyDate ? dailyDate->get<UIText>() : nullptr; t && t->text != text) game::set_text(dailyDate, text);
}

void LoadGame::set_logo_alpha(float a) {
    if (auto* s = logo ? logo->get<Sprite>() : nullptr) {
        Color c = LogoC;
        c.a = a;
        s->color = c;
    }
}

void LoadGame::tick() {
    auto& saved = shared(*this).saved;
    game::set_text(coinValue, std::to_string(saved.TotalCoin));
    update_daily_button();
    if (!gameON) return;
    float dt = engine().time().delta;
    checkTime += dt;
    if (checkTime < 1.6f) {
        logotime += dt / LogoFade;
        set_logo_alpha(lerp(0.f, 1.f, clamp01(logotime)));
    } else if (checkTime < 2.5f) {
        // the logo holds
    } else if (checkTime < 6.1f) {
        Crossfade += dt / LogoFade;
        const float a = lerp(1.f, 0.f, clamp01(Crossfade));
        set_logo_alpha(a);
        // The white goes with the logo, and the title's sky comes through it: the wait for the
        // menu is never a blank screen.
        show(BG, true);
        if (auto* view = LogoView ? LogoView->get<Sprite>() : nullptr) view->color.a = a;
        if (checkTime > 5.6f && once) {
            PlaySound("LoadingBGM");
            once = false;
        }
    } else if (checkTime > 6.1f) {
        if (once) {  // a long frame went past the music's moment
            PlaySound("LoadingBGM");
            once = false;
        }
        reveal_menu();
    }
}

void LoadGame::reveal_menu() {
    auto& saved = shared(*this).saved;
    show(LogoView, false);
    show(BG, true);
    if (saved.korean())
        show(Subject, true);
    else
        show(SubjectEng, true);
    show(btnPlay, true);
    show(btnHowto, true);
    show(btnRanking, true);
    show(Soundoffer, true);
    for (auto& b : Buttons) show(b, true);
    game::set_text(dailyDate, daily_button_text(engine()));
    // Items kept from an earlier run of the app are still bought.
    const auto& items = shared(*this).shop;
    if (items.TruckSlow) show(TSBuy, true);
    if (items.FeverMore) show(FMBuy, true);
    if (items.ClearBomb) show(CBBuy, true);
    gameON = false;
    bool on = saved.TotalSoundControl == 1;
    show(btnSoundOn, !on);
    show(btnSoundOff, on);
    engine().events().emit(engine().time().frame, "menu", {{"korean", saved.korean()}});
}

// With hm unset this is null, howto_open is then false, and the play buttons are not held back.
howtoManager* LoadGame::howto() const { return hm ? hm->get<howtoManager>() : nullptr; }
bool LoadGame::howto_open() const { return howto() && howto()->is_open(); }
void LoadGame::close_howto() {
    if (auto* h = howto()) h->AllactiveFalse();
}

void LoadGame::ShowHowtoPlay() {
    engine().log().line("ShowHowtoPlay func");
    PlaySound("MenuClick");
    if (howto_open())
        close_howto();
    else if (auto* h = howto())
        h->ShowHowto();
}

void LoadGame::ShowShop() {
    engine().log().line("ShowShop func");
    if (howto_open()) close_howto();
    PlaySound("MenuClick");
    show(Shop, true);
}

void LoadGame::PlayGame() {
    engine().log().line("PlayGame func");
    // While the pages are open the click does nothing: no sound, no scene change. PlayDaily keeps
    // the same rule.
    if (howto_open()) return;
    PlaySound("MenuClick");
    StopSound("LoadingBGM");
    engine().load_scene("GameScene");
}

void LoadGame::PlayDaily() {
    engine().log().line("PlayDaily func");
    if (howto_open()) return;
    PlaySound("MenuClick");
    // While the board's seed of the day is on its way the button says so, and waits.
    if (!request_daily_game(engine())) {
        engine().log().line("the daily challenge's seed is on its way");
        return;
    }
    StopSound("LoadingBGM");
    engine().load_scene("GameScene");
}

void LoadGame::SoundOn() {
    show(btnSoundOn, false);
    show(btnSoundOff, true);
    // The volume goes up before the click is played, which would otherwise start at volume 0.
    engine().audio().set_master_volume(1);
    shared(*this).saved.TotalSoundControl = 1;
    PlaySound("MenuClick");
    if (DM) DM->SaveSoundSetting();
    engine().log().line("SoundOn func");
}

void LoadGame::SoundOff() {
    PlaySound("MenuClick");
    show(btnSoundOn, true);
    show(btnSoundOff, false);
    engine().audio().set_master_volume(0);
    shared(*this).saved.TotalSoundControl = 0;
    if (DM) DM->SaveSoundSetting();
    engine().log().line("SoundOff func");
}

void LoadGame::PlaySound(const std::string& name) { game::play_sound(scene(), name); }

void LoadGame::StopSound(const std::string& name) { game::stop_sound(scene(), name); }

}  // namespace lb
