// Pictures in the world: sprites drawn by the cameras, sorted by their sorting order.
#pragma once
#include <string>

#include "engine/scene.h"

namespace lb {

struct SpriteDesc {
    std::string image{};
    Vec2 size{1, 1};  // world units
    Color tint{};
    int order = 0;
};

class Sprite : public ComponentOf<Sprite> {
public:
    Sprite() = default;
    explicit Sprite(SpriteDesc d) : image(std::move(d.image)), size(d.size), color(d.tint), order(d.order) {}
    std::string image;
    Vec2 size{1, 1};
    Color color;
    int order = 0;  // sorting order: higher draws over lower
    // `enabled` (Component) hides the sprite without hiding its object.
};

// World-space text (floating numbers): `height` in world units.
class WorldText : public ComponentOf<WorldText> {
public:
    std::string text;
    float height = 1;
    Color color;
    Color shadow{0, 0, 0, 0};     // drawn first, a little down and right, when not transparent
    Color outline{0, 0, 0, 0};    // a ring around the letters, when not transparent
    float outline_width = 0.05f;  // of the height
    int order = 20;
};

}  // namespace lb
