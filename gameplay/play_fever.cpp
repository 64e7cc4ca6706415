// Fever on and off: the gold truck brings the fever board and takes it away again.
#include "engine/audio.h"
#include "gameplay/fever_mode_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "gameplay/tuning.h"

namespace lb {

using game::show;

void GamePlayManager::FeverOn() {
    BoxCheck = true;
    show(feverBoard, true);
    show(fever3, true);
    show(fever4, true);
    show(fever5, true);
    if (fm) fm->ShowOn();
    if (canBomb) show(BombBtn, false);
    engine().events().emit(engine().time().frame, "fever", {{"on", true}});
}

void GamePlayManager::FeverEnd() {
    BoxCheck = false;
    feverCount = 0;
    for (auto* f : {&fever1, &fever2, &fever3, &fever4, &fever5}) show(*f, false);
    show(feverBoard, false);
    if (!ExtremeOn) {
        show(NormalBoard, true);
        show(ExtremeBoard, false);
    }
    if (fm) fm->boxCount = tuning::kFeverBoxes;
    comboDelay = combo1;
    if (TM) {
        TM->run = false;
        TM->fevertime = false;
    }
    CheckBoxes();
    start(ChangeTruck());
    PlaySound("OK");
    if (canBomb) show(BombBtn, true);
    engine().events().emit(engine().time().frame, "fever", {{"on", false}});
}

}  // namespace lb
