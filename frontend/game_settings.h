// GameSettings: the pause panel of the play scene. The back key opens it, or first closes what
// lies on top (the how-to pages, then the shop); on the results it opens it no more (there it
// closes their reward panel). While it is open the time scale is 0. It offers resume, replay,
// sound and quit, and keeps its sound buttons and the master volume in line with the saved
// switch in every tick.
#pragma once
#include "engine/comp_ref.h"
#include "engine/scene.h"

namespace lb {

class DataManager;

class GameSettings : public ComponentOf<GameSettings> {
public:
    ObjRef Regame, Panel, Quit;    // the replay button, the panel, the quit button
    ObjRef SoundOn, SoundOff;      // the switch's buttons: shown while sound is off / on
    ObjRef HowtoView;              // shown while the how-to pages are open
    ObjRef Shop;                   // the shop panel (the shop object's first child)
    ObjRef Symbols, SymbolsLabel;  // the symbols switch and the label that says its state
    bool On = true;                // sound is on
    bool setting = false;          // the panel is open
    CompRef<DataManager> DM;

    void on_start() override;
    void tick() override;

    void SettingStart();
    void SettingEnd();
    void RePlay();
    void SoundControl();
    void QuitBtn();
    // Shapes on the boxes and the truck on or off, saved at once.
    void SymbolControl();

    // The app left the player's sight (focus lost, page hidden): open the panel and wait.
    void pause_for_absence();

private:
    void show_symbol_switch();
    void play(const char* sound);
    static void pop(const ObjRef& button);
};

// The settings panel of the current scene, or null.
GameSettings* find_settings(Scene& scene);

}  // namespace lb
