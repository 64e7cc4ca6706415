// A text widget that shows its text in the player's language. Layouts attach one instead of
// choosing the text themselves: it sets the widget's text when it is created (so a panel shown
// in the middle of a frame never draws the other language first) and again when the object
// first starts (the kept shop panel is built before the saved language is loaded).
#pragma once
#include <string>

#include "gamekit/kit.h"

namespace lb::game {

class LocalText : public ComponentOf<LocalText> {
public:
    LocalText(std::string ko_text, std::string en_text) : ko(std::move(ko_text)), en(std::move(en_text)) {}
    explicit LocalText(Text text) : ko(text.ko), en(text.en) {}
    std::string ko, en;
    void on_create() override { apply(); }
    void on_start() override { apply(); }
    void apply() { set_text(&object(), korean(engine()) ? ko : en); }
};

}  // namespace lb::game
