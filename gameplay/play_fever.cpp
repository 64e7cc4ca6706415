// Fever on and off: the gold truck brings the fever board and takes it away again.
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "gameplay/fever_mode_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "rules/tuning.h"

namespace lb {

using game::show;

void GamePlayManager::FeverOn() {
    BoxCheck = true;
    show(feverBoard, true);
    // The normal board leaves now. Its last tapped box would take it away at the end of its
    // bounce, but on a slow phone the bounce can end before the gold truck comes; left up, its
    // boxes would show between the fever boxes the player has taken.
    show(NormalBoard, false);
    show_board_pieces(false);
    show(fever3, true);
    show(fever4, true);
    show(fever5, true);
    if (fm) fm->ShowOn();
    if (core().items.canBomb) show(BombBtn, false);
    engine().events().emit(engine().time().frame, "fever", {{"on", true}});
}

void GamePlayManager::FeverEnd() {
    BoxCheck = false;
    core().fever.feverCount = 0;
    for (auto* f : {&fever1, &fever2, &fever3, &fever4, &fever5}) show(*f, false);
    show(feverBoard, false);
    // An episode due next sweeps the pieces away as it begins.
    show_board_pieces(true);
    if (!core().extreme.ExtremeOn) {
        show(NormalBoard, true);
        show(ExtremeBoard, false);
    }
    if (fm) fm->boxCount = tuning::kFeverBoxes;
    core().combo.use_long_window();
    if (TM) {
        core().truck.run = false;
        core().truck.fevertime = false;
    }
    CheckBoxes();
    start(ChangeTruck());
    PlaySound("OK");
    if (core().items.canBomb) show(BombBtn, true);
    engine().events().emit(engine().time().frame, "fever", {{"on", false}});
}

void GamePlayManager::show_board_pieces(bool shown) {
    for (const char* tag : {"Pack", "Coin"})
        for (auto* piece : scene().find_all_with_tag(tag)) {
            if (auto* sprite = piece->get<Sprite>()) sprite->enabled = shown;
            if (auto* collider = piece->get<Collider>()) collider->enabled = shown;
        }
}

}  // namespace lb
