// A short note over whatever scene is loaded ("Link copied"), for a moment: at the top of the
// screen under the score bar, above every canvas, on unscaled time (the pause panel does not hold it), and it takes
// no touch, so the screen under it plays on. A second note replaces the first. A scene load
// takes it away. Made at run time as the root object "Toast".
#pragma once
#include <string>
#include <string_view>

#include "engine/scene.h"

namespace lb {

class UIText;

class Toast : public ComponentOf<Toast> {
public:
    static constexpr double kSeconds = 3.0;
    double shown_for = 0;
    void tick() override;
    std::string text() const;

    UIText* label = nullptr;
};

void show_toast(Engine& engine, std::string_view text);

}  // namespace lb
