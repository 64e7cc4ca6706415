// FeverModeManager: the fever board of 16 golden boxes. A tapped box hides; when all are gone
// the board's next tick shows them all again. It ticks only while the board is shown.
#pragma once
#include <vector>

#include "engine/scene.h"
#include "gamekit/kit.h"
#include "rules/tuning.h"

namespace lb {

class FeverModeManager : public ComponentOf<FeverModeManager> {
public:
    int boxCount = tuning::kFeverBoxes;  // golden boxes still shown
    std::vector<ObjRef> boxes;

    void on_start() override { boxCount = tuning::kFeverBoxes; }
    void tick() override {
        if (boxCount == 0) {
            ShowOn();
            boxCount = tuning::kFeverBoxes;
        }
    }
    void ShowOn() {
        for (auto& b : boxes) game::show(b, true);
    }
};

}  // namespace lb
