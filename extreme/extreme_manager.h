// ExtremeManager on "ExtremeM": the numbered board that takes over every 50000 points. This
// holds the counters and the board list the play controller and the truck read; the board's
// own play comes with extreme mode.
#pragma once
#include <array>
#include <vector>

#include "engine/scene.h"
#include "engine/sprite.h"

namespace lb {

class ExtremeBox : public ComponentOf<ExtremeBox> {
public:
    int BoxIndex = -1;
    int BoxOrderNum = 0;
    ObjRef Cover;  // the costume's cover, shown with the box
    bool hasCover = true;
    // Wears the shop's selected costume (extreme/extreme_box_costume.cpp).
    void on_start() override;
    void gameoverPick() {
        if (auto* s = object().get<Sprite>()) s->order = 15;
    }
};

class ExtremeManager : public ComponentOf<ExtremeManager> {
public:
    std::vector<ObjRef> ExtremeBox;
    std::array<int, 5> MaxCount{};    // Box1MaxCount .. Box5MaxCount
    std::array<int, 5> CurrentNum{1, 1, 1, 1, 1};  // Box1CurrentNum .. Box5CurrentNum

    int max_count(int i) const { return i >= 0 && i < 5 ? MaxCount[size_t(i)] : 0; }
    bool has_board() const { return !ExtremeBox.empty(); }
};

}  // namespace lb
