// FeverModeManager: the fever board of 16 golden boxes. A tapped box hides; when all are gone
// the board's next tick shows them all again. It ticks only while the board is shown.
#pragma once
#include <vector>

#include "engine/scene.h"
#include "gamekit/kit.h"

namespace lb {

class FeverModeManager : public ComponentOf<FeverModeManager> {
public:
    int boxCount = 16;
    std::vector<ObjRef> boxes;

    void on_start() override { boxCount = 16; }
    void tick() override {
        if (boxCount == 0) {
            ShowOn();
            boxCount = 16;
        }
    }
    void ShowOn() {
        for (auto& b : boxes) game::show(b, true);
    }
};

}  // namespace lb
