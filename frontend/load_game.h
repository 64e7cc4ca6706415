// LoadGame: the title screen on "PlayManager". It plays the logo intro on its fixed timeline,
// then reveals the menu (title art in the player's language, play, how-to, ranking, sound,
// shop, coins); the play button loads "GameScene".
#pragma once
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
    ObjRef LogoView, BG, Subject, SubjectEng;
    ObjRef btnPlay, btnHowto, btnRanking, Soundoffer;
    std::vector<ObjRef> Buttons;
    ObjRef logo;  // the object whose sprite fades
    ObjRef Shop;
    ObjRef btnSoundOn, btnSoundOff;
    ObjRef coinValue;  // text widget, may be absent
    ObjRef TSBuy, FMBuy, CBBuy;
    float LogoFade = 1.5f;
    float Crossfade = 0;
    float logotime = 0;
    float checkTime = 0;
    Color LogoC;
    bool gameON = true;
    bool once = true;
    CompRef<DataManager> DM;
    ObjRef hm;  // the how-to pages' object

    void on_start() override;
    void tick() override;

    void ShowHowtoPlay();
    void ShowShop();
    void PlayGame();
    void SoundOn();
    void SoundOff();
    void ShowRanking();
    void PlaySound(const std::string& name);
    void StopSound(const std::string& name);

private:
    void set_logo_alpha(float a);
    void reveal_menu();
    howtoManager* howto() const;
    bool howto_open() const;
    void close_howto();
};

}  // namespace lb
