// A picture with lettering in it (a banner, a stamp) in the player's language: it gives the
// object's sprite or UI image the Korean or the English picture when it is created and again
// when the object first starts, like LocalText.
#pragma once
#include <string>

#include "engine/sprite.h"
#include "engine/ui.h"
#include "gamekit/kit.h"

namespace lb::game {

class LocalImage : public ComponentOf<LocalImage> {
public:
    LocalImage(std::string ko_image, std::string en_image) : ko(std::move(ko_image)), en(std::move(en_image)) {}
    std::string ko, en;
    void on_create() override { apply(); }
    void on_start() override { apply(); }
    void apply() {
        const std::string& image = korean(engine()) ? ko : en;
        if (auto* s = object().get<Sprite>()) s->image = image;
        if (auto* i = object().get<UIImage>()) i->image = image;
    }
};

}  // namespace lb::game
