// A text widget that shows its text in the player's language. Layouts built before the saved
// language is loaded (the title scene, the kept shop panel) attach one instead of choosing the
// text themselves: it sets the widget's text when the object first starts.
#pragma once
#include <string>

#include "gamekit/kit.h"

namespace lb::game {

class LocalText : public ComponentOf<LocalText> {
public:
    LocalText(std::string ko_text, std::string en_text) : ko(std::move(ko_text)), en(std::move(en_text)) {}
    std::string ko, en;
    void on_start() override { apply(); }
    void apply() { set_text(&object(), korean(engine()) ? ko : en); }
};

}  // namespace lb::game
