// ClickGetColor: the colour tab's picker. The player chooses one of the five preview boxes,
// holds a finger on the picker surface to take the colour under it, and moves the brightness
// slider to blend that colour towards black (left) or white (right).
//
// The picker camera sees the picker surface (a world sprite tagged "ColorPick", kept under the
// picture of it that the tab shows, so the colours a player sees are the colours a finger
// takes). While the finger is held on the surface each frame tick draws the picker camera into
// an off-screen target of one pixel, moved so that the pixel under the finger lands on it, and
// reads that pixel back (a target of the screen's size would hold 8 MiB of texture memory at
// 1080 x 1920 for one pixel); a finger anywhere else picks nothing. Without off-screen drawing (a run without a
// renderer) the picker reads nothing and says so once in the log; the slider still works.
#pragma once
#include <array>
#include <optional>

#include "engine/offscreen.h"
#include "engine/scene.h"

namespace lb {

class Camera;

class ClickGetColor : public ComponentOf<ClickGetColor> {
public:
    ObjRef cam;                   // the picker camera's object
    std::array<ObjRef, 5> Boxes;  // the preview boxes (UI images)
    std::array<ObjRef, 5> BoxCheck;
    ObjRef sprite;  // the chosen preview box
    ObjRef bright;  // the brightness slider (UISlider, 0..1)
    RenderTarget newRT;
    ColorImage texture;  // the latest read-back
    Color nativeColor{0, 0, 0, 1};
    float startValue = 0;
    // The picture of the surface on the tab (a UI image) and the surface the camera sees.
    ObjRef view, surface;

    void on_start() override;
    void tick() override;
    void SetBox(int k);
    void BoxChecking(int i);

    // The whole target as the camera draws it now (tests and benchmarks compare with it).
    ColorImage full_read_back();
    // Where the surface's picture lies on the screen, in pixels.
    Rect view_rect() const;
    // The colour under a screen point on the surface, or nothing off the surface.
    std::optional<Color> pick_at(Vec2 screen);

private:
    void TestGetPixel(Vec2 p);
    ColorImage RTImage(Vec2 p);
    // Keeps the picker camera's view and the surface lined up with the tab's picture.
    void align_surface();
    // Paints the picker camera into `rt`: the whole screen, or only the rectangle given, moved
    // to the target's top-left corner.
    bool draw_target(RenderTarget& rt, const Rect* only = nullptr);
    Camera* camera() const;
    bool told_no_drawing_ = false;
};

}  // namespace lb
