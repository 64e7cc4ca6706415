// LoadGame: the title screen on "PlayManager". It plays the logo intro on its fixed timeline,
// then reveals the menu (title art in the player's language, play, how-to, ranking, sound,
// shop, coins, the daily challenge); the play button loads "GameScene", the daily button loads
// it as today's challenge.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace lb {

class DataManager;
class howtoManager;

class LoadGame : public ComponentOf<LoadGame> {
public:
    ObjRef LogoView, BG;                               // the intro's logo view; the title background
    ObjRef Subject, SubjectEng;                        // the title art in Korean / English
    ObjRef btnPlay, btnHowto, btnRanking, Soundoffer;  // the menu; Soundoffer holds the sound buttons
    std::vector<ObjRef> Buttons;                       // further menu buttons, shown with the menu
    ObjRef logo;                                       // the object whose sprite fades
    ObjRef Shop;                                       // the shop panel
    ObjRef btnSoundOn, btnSoundOff;                    // the switch's buttons: shown while sound is off / on
    ObjRef coinValue;                                  // text widget: the coin total, may be absent
    ObjRef dailyDate;                                  // text widget: today's date on the daily button, may be absent
    int32_t dailyDay = 0;                              // the day whose seed was last asked for
    ObjRef TSBuy, FMBuy, CBBuy;                        // marks: slow truck, longer fever, bomb bought
    float LogoFade = 1.5f;                             // each logo fade's length, seconds
    float Crossfade = 0;                               // the fade-out's parameter
    float logotime = 0;                                // the fade-in's parameter
    float checkTime = 0;                               // seconds since the intro began
    Color LogoC;                                       // the logo's colour at start; only its alpha moves
    bool gameON = true;                                // the intro is running
    bool once = true;                                  // the title music is still to start
    CompRef<DataManager> DM;
    ObjRef hm;  // the how-to pages' object

    void on_start() override;
    void tick() override;

    void ShowHowtoPlay();
    void ShowShop();
    void PlayGame();
    void PlayDaily();  // the daily button: today's challenge (services/daily_game.h)
    void SoundOn();
    void SoundOff();
    void PlaySound(const std::string& name);
    void StopSound(const std::string& name);

private:
    void set_logo_alpha(float a);
    void reveal_menu();
    howtoManager* howto() const;
    bool howto_open() const;
    void close_howto();
    void update_daily_button();
};

}  // namespace lb
