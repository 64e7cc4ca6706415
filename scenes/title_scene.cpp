/*
 * Lays out the title screen and wires it to one LoadGame component, whose fields point at the
 * logo, background, menu widgets and shop panel. The logo sheet starts in front while the
 * background and main menu widgets are hidden. Button presses call back into LoadGame, or into
 * GameServiceManager for the ranking; those callbacks hold plain references, so both components
 * must live as long as the buttons. The gliding boxes run apart from this, driven by the events of
 * a looping clip.
 */
#include "scenes/title_scene.h"

#include "assets/sounds/sound_bank.h"
#include "data/shared_values.h"
#include "engine/camera.h"
#include "frontend/camera_resolution.h"
#include "frontend/decorations.h"
#include "gamekit/howto_manager.h"
#include "frontend/load_game.h"
#include "scenes/howto_pages.h"
#include "scenes/kept_objects.h"
#include "gamekit/texts.h"
#include "scenes/scene_kit.h"
#include "services/game_service_manager.h"
#include "services/leaderboard_test.h"

namespace lb {

namespace {
using namespace kit;
namespace C = kit::colors;
// Paints its sprite in one of the player's five box colours (a cosmetic draw).
class PlayerColourTint : public ComponentOf<PlayerColourTint> {
public:
    // The colour is picked once at start, not per frame, so a box keeps it while it glides.
    void on_start() override {
        auto& colours = shared(*this).shop.BoxColor;
        if (auto* sp = object().get<Sprite>()) sp->color = colours[size_t(engine().cosmetic_random().range(0, 5))];
    }
};

// Where the sounds cannot be made on a worker thread, makes them one a frame while the logo
// shows, so none is made mid-game.
class SoundWarmUp : public ComponentOf<SoundWarmUp> {
public:
    void tick() override { engine().audio().warm_up_step(); }
};

// Boxes gliding along the floor in the player's colours, spawned in turn at three spots.
void build_gliding_boxes(Scene& s) {
    auto& templates = s.create("TitleTemplates");
    // The inactive parent keeps the template box out of sight and still; it serves only as the
    // model for spawns.
    templates.set_active(false);
    auto& box = sprite(s, "GlidingBox", &templates, {}, {.image = "box", .size = {0.9f, 0.9f}, .order = -50});
    auto& move = box.add<BoxMove>();
    move.speed = 1.4f;
    move.limit_x = 6.5f;  // just past the right edge of the 10.8-unit-wide picture
    box.tag = "particle";
    box.add<PlayerColourTint>();
    auto& maker = s.create("BoxMoveManager");
    auto& mgr = maker.add<BoxMoveManager>();
    mgr.box = &box;
    // The picture's left edge is at -5.4. A 0.9 wide box centred at -6 reaches only -5.55, so it
    // starts wholly out of view. The three spots differ only in height, by 0.25 each.
    mgr.box1spot = &s.create("BoxSpot1", nullptr, {-6.0f, -4.45f, 0});
    mgr.box2spot = &s.create("BoxSpot2", nullptr, {-6.0f, -4.7f, 0});
    mgr.box3spot = &s.create("BoxSpot3", nullptr, {-6.0f, -4.95f, 0});
    // The spawns are bound to a looping clip's events.
    auto clip = std::make_shared<AnimController>();
    clip->initial = "Loop";
    AnimClip loop{.length = 4.2f, .loop = true};
    auto make = [](int spot) {
        // Captures just the spot number and finds the manager through the object the event passes
        // in, so the clip itself holds no reference to scene objects. An object without a manager
        // spawns nothing.
        return [spot](SceneObject& o) {
            auto* m = o.get<BoxMoveManager>();
            if (!m) return;
            if (spot == 1) m->MakeBox1();
            if (spot == 2) m->MakeBox2();
            if (spot == 3) m->MakeBox3();
        };
    };
    // The spacing stays at 1.4 s even across the restart: from 3.0 to the end at 4.2 is 1.2 s,
    // plus 0.2 s to the first event.
    loop.events = {{0.2f, make(1)}, {1.6f, make(3)}, {3.0f, make(2)}};
    clip->states["Loop"] = loop;
    maker.add<Animator>(clip);
}

}  // namespace

void build_title_scene(Scene& s) {
    // Must come before the lookup of "BoxManager" near the end, which takes the shop panel from
    // it.
    ensure_kept_objects(s);
    auto& cam_obj = s.create("Main Camera", nullptr, {0, 0, -10});
    cam_obj.add<Camera>().background = {1, 1, 1, 1};
    cam_obj.add<CameraResolution>();

    s.create("SoundWarmUp").add<SoundWarmUp>();
    // Sign-in first: its creation starts the client before anything else asks for it.
    auto& services = s.create("GameServiceManager");
    auto& gsm = services.add<GameServiceManager>();
    services.add<LeaderboardTest>();
    auto& manager = s.create("PlayManager");
    auto& lg = manager.add<LoadGame>();

    auto& sounds = s.create("Sounds");
    // The name is both the object's name and the clip it plays, so renaming an entry also changes
    // which sound is asked for.
    for (const char* name : {"MenuClick", "LoadingBGM", "CantBuy", "BuyAfter"}) sound(s, name, &sounds);

    // The intro: the studio logo on white.
    auto& logo_view =
        sprite(s, "LogoView", nullptr, {0, 0, 1}, {.image = "white", .size = {10.8f, 19.2f}, .order = 50});
    lg.LogoView = &logo_view;
    // Starts fully transparent, one order above the white sheet. The sheet is opaque from the
    // start and, at order 50, covers the background at -100 and the boxes at -50.
    lg.logo = &sprite(s, "Logo", &logo_view, {0, 0.4f, 0},
                      {.image = "logo_studio", .size = {7.2f, 4.8f}, .tint = {1, 1, 1, 0}, .order = 51});

    auto& bg = sprite(s, "BG", nullptr, {0, 0, 5}, {.image = "title_bg", .size = {10.8f, 19.2f}, .order = -100});
    bg.set_active(false);
    lg.BG = &bg;

    auto& canvas = s.create("Canvas");
    canvas.add<Canvas>().camera = &cam_obj;
    // Returns a pointer so that one expression can hide a widget and store it in a LoadGame field.
    auto hidden = [](SceneObject& o) -> SceneObject* {
        o.set_active(false);
        return &o;
    };
    // Keeps decoration from swallowing a press meant for a button it overlaps, as the 760 wide
    // glow does around the 420 wide play button. It returns a reference so that it can be nested
    // inside hidden.
    auto still = [](SceneObject& o) -> SceneObject& {
        if (auto* img = o.get<UIImage>()) img->takes_touches = false;
        return o;
    };
    lg.Subject = hidden(still(ui_image(s, "Subject", &canvas, {0, 560}, {960, 480}, "title_ko")));
    lg.SubjectEng = hidden(still(ui_image(s, "SubjectEng", &canvas, {0, 560}, {960, 480}, "title_en")));
    // A warm glow breathing behind the play button.
    auto& glow = still(ui_image(s, "PlayGlow", &canvas, {0, -330}, {760, 760}, "sunburst", {1, 0.85f, 0.4f, 0}));
    auto& blink = glow.add<Blinking>();
    blink.fadeImg = &glow;
    blink.FadeTime = 1.2f;
    lg.btnPlay =
        hidden(ui_button(s, "PlayBtn", &canvas, {0, -330}, {420, 420}, "btn_play_big", [&lg] { lg.PlayGame(); }));
    lg.btnHowto = hidden(icon_button(s, "HowtoBtn", &canvas, {-300, -700}, 190, "icon_howto",
                                     [&lg] { lg.ShowHowtoPlay(); }, {0.35f, 0.75f, 0.45f, 1}));
    lg.btnRanking = hidden(icon_button(s, "RankBtn", &canvas, {0, -700}, 190, "icon_rank",
                                       [&gsm] { gsm.ShowLeaderboardUI(); }, {0.35f, 0.6f, 1.0f, 1}));
    // An empty holder, so that hiding or showing this one object does the same for both sound
    // buttons.
    auto& sound_holder = ui_node(s, "Soundoffer", &canvas, {0, 0}, {1, 1});
    lg.Soundoffer = hidden(sound_holder);
    // The two buttons share one position, and their icons show the state being left: the sound-off
    // icon calls SoundOn, and the sound-on icon calls SoundOff.
    lg.btnSoundOn = &icon_button(s, "btnSoundOn", &sound_holder, {-440, 860}, 150, "icon_sound_off",
                                 [&lg] { lg.SoundOn(); }, {0.6f, 0.62f, 0.66f, 1});
    lg.btnSoundOff =
        &icon_button(s, "btnSoundOff", &sound_holder, {-440, 860}, 150, "icon_sound_on", [&lg] { lg.SoundOff(); });

    auto& shop_btn = icon_button(s, "ShopBtn", &canvas, {300, -700}, 190, "icon_shop", [&lg] { lg.ShowShop(); });
    auto& coins = still(ui_image(s, "CoinPanel", &canvas, {330, 860}, {330, 110}, "btn_wide"));
    still(ui_image(s, "CoinIcon", &coins, {-110, 0}, {80, 80}, "icon_coin")).add<Rotate>();
    lg.coinValue = &ui_text(s, "coinValue", &coins, {40, 0}, {200, 90}, "0", 58, C::ink, TextAlign::Left);
    // Today's challenge: one board for every player of the day, above the play button.
    auto& daily = ui_button(
        s, "DailyBtn", &canvas, {0, 30}, {680, 150}, "btn_wide", [&lg] { lg.PlayDaily(); }, C::button_blue);
    still(ui_image(s, "DailyIcon", &daily, {-258, 0}, {104, 104}, "icon_daily"));
    ui_label(s, "DailyLabel", &daily, {50, 22}, {470, 64}, game::texts::kDailyChallenge, 50, C::white);
    lg.dailyDate = &ui_text(s, "DailyDate", &daily, {50, -34}, {470, 48}, "", 38, C::white);
    // These four get no LoadGame field of their own here, so the list is how LoadGame reaches
    // them. Hiding the coin panel also hides the icon and number parented to it.
    lg.Buttons = {hidden(shop_btn), hidden(coins), hidden(glow), hidden(daily)};
    build_gliding_boxes(s);
    lg.TSBuy = &still(ui_image(s, "TSBuy", &canvas, {220, -860}, {90, 90}, "icon_item_slow"));
    lg.FMBuy = &still(ui_image(s, "FMBuy", &canvas, {320, -860}, {90, 90}, "icon_item_fever"));
    lg.CBBuy = &still(ui_image(s, "CBBuy", &canvas, {420, -860}, {90, 90}, "icon_bomb"));

    // Relies on child order: the panel has to stay the first child of "BoxManager", or another
    // object would be taken for the shop.
    if (auto* bm = s.find("BoxManager")) lg.Shop = bm->first_child();
    lg.hm = &build_howto_pages(s, &cam_obj).object();
}

}  // namespace lb
