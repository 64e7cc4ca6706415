// Ray casts: the tap ray finds the collider nearest the camera (a pack in front of its box),
// skips hidden objects and disabled colliders, and a ray from a point stops at its length;
// cameras map between world and screen through a viewport that need not fill the screen.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

constexpr int kW = 1080, kH = 1920;  // 100 pixels per world unit with the default camera

// A 2x2 box at the origin and a 1x1 pack in front of it (z -1), under a holder; a camera at z -10.
void build_board(Scene& s, bool pack_first) {
    s.create("Camera", nullptr, {0, 0, -10}).add<Camera>();
    auto make_box = [&] {
        auto& box = s.create("Box");
        box.tag = "Box";
        box.add<Collider>(Vec2{2, 2}, 1.f);
    };
    auto make_pack = [&] {
        auto& holder = s.create("Holder");
        auto& pack = s.create("Pack", &holder, {0, 0, -1});
        pack.tag = "Pack";
        pack.add<Collider>(Vec2{1, 1}, 1.f);
    };
    if (pack_first) {
        make_pack();
        make_box();
    } else {
        make_box();
        make_pack();
    }
}

std::string tag_of(const std::optional<RayHit>& hit) { return hit ? hit->tag : "nothing"; }

TEST(Raycast, TapRayFindsTheNearestShownEnabledCollider) {
    struct Case {
        const char* name;
        Vec2 screen;
        std::function<void(Scene&)> change;
        const char* tag;
    };
    auto hide = [](const char* name) { return [name](Scene& s) { s.find(name)->set_active(false); }; };
    const Case cases[] = {
        {"pack in front of its box", {540, 960}, {}, "Pack"},
        {"box beside the pack", {620, 960}, {}, "Box"},
        {"beside everything", {840, 960}, {}, "nothing"},
        {"pack hidden", {540, 960}, hide("Pack"), "Box"},
        {"pack's parent hidden", {540, 960}, hide("Holder"), "Box"},
        {"pack's collider disabled",
         {540, 960},
         [](Scene& s) { s.find("Pack")->get<Collider>()->enabled = false; },
         "Box"},
        {"pack and box hidden",
         {540, 960},
         [hide](Scene& s) {
             hide("Holder")(s);
             hide("Box")(s);
         },
         "nothing"},
    };
    for (const Case& c : cases)
        for (bool pack_first : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (pack_first ? ", pack made first" : ""));
            Harness h;
            h.load("Board", [&](Scene& s) { build_board(s, pack_first); });
            if (c.change) c.change(h.scene());
            const Camera& cam = *h.scene().find("Camera")->get<Camera>();
            auto hit = raycast_from_screen(h.scene(), cam, c.screen, kW, kH);
            EXPECT_EQ(tag_of(hit), c.tag);
            if (hit && hit->tag == std::string("Pack")) {
                EXPECT_EQ(hit->object, h.scene().find("Pack"));
                EXPECT_NEAR(hit->point.z, -1.5f, 1e-5f);
                EXPECT_NEAR(hit->distance, 8.5f, 1e-5f);
            }
        }
}

TEST(Raycast, RayFromAPointStopsAtItsLength) {
    struct Case {
        Vec3 origin, direction;
        float max_distance;
        const char* tag;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 4}, 8.4f, "nothing"},  // the pack's near face is 8.5 away
        {{0, 0, -10}, {0, 0, 4}, 8.6f, "Pack"},
        {{-5, 0, 0}, {3, 0, 0}, 3.9f, "nothing"},  // the box's side is 4 away; the pack is not on this line
        {{-5, 0, 0}, {3, 0, 0}, 4.1f, "Box"},
        {{-5, 0, 0}, {-1, 0, 0}, 100, "nothing"},  // pointing away
        {{0.2f, 0, 0}, {0, 1, 0}, 0.01f, "Box"},   // starting inside a collider hits it at once
    };
    Harness h;
    h.load("Board", [](Scene& s) { build_board(s, false); });
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.origin.x << "," << c.origin.z << " max " << c.max_distance);
        EXPECT_EQ(tag_of(raycast(h.scene(), c.origin, c.direction, c.max_distance)), c.tag);
    }
}

// A 500x500 pixel viewport in the upper middle of a 1000x2000 screen, 50 pixels per unit.
TEST(Raycast, CameraWithAPartialViewportMapsWorldAndScreen) {
    Harness h;
    h.load("Board", [](Scene& s) {
        auto& cam = s.create("Camera", nullptr, {10, 20, -10}).add<Camera>();
        cam.viewport = {0.25f, 0.5f, 0.5f, 0.25f};
        cam.ortho_size = 5;
        s.create("Inside", nullptr, {12, 21, 0}).add<Collider>();
        s.create("Outside", nullptr, {4, 20, 0}).add<Collider>();  // on screen at x 200: left of the viewport
    });
    const Camera& cam = *h.scene().find("Camera")->get<Camera>();
    constexpr int w = 1000, hgt = 2000;
    EXPECT_EQ(cam.pixel_rect(w, hgt), (Rect{250, 500, 500, 500}));
    EXPECT_FLOAT_EQ(cam.pixels_per_unit(w, hgt), 50);

    Vec2 centre = cam.world_to_screen({10, 20, 0}, w, hgt);
    EXPECT_FLOAT_EQ(centre.x, 500);
    EXPECT_FLOAT_EQ(centre.y, 750);
    Vec2 p = cam.world_to_screen({12, 21, 0}, w, hgt);
    EXPECT_FLOAT_EQ(p.x, 600);
    EXPECT_FLOAT_EQ(p.y, 700);
    Vec3 back = cam.screen_to_world(p, w, hgt);
    EXPECT_FLOAT_EQ(back.x, 12);
    EXPECT_FLOAT_EQ(back.y, 21);

    EXPECT_FALSE(cam.contains({249, 750}, w, hgt));
    EXPECT_TRUE(cam.contains({250, 750}, w, hgt));
    EXPECT_FALSE(cam.contains({750, 750}, w, hgt));
    EXPECT_FALSE(cam.contains({500, 499}, w, hgt));

    auto hit = raycast_from_screen(h.scene(), cam, p, w, hgt);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Inside");
    EXPECT_FALSE(raycast_from_screen(h.scene(), cam, {200, 750}, w, hgt));
    EXPECT_TRUE(raycast(h.scene(), cam.screen_to_world({200, 750}, w, hgt), {0, 0, 1}, 100));
}

}  // namespace
}  // namespace lb::engine_test
