#include "scenes/game_scene.h"

#include "data/shared_values.h"

#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "gameplay/extreme_manager.h"
#include "frontend/score_manager.h"
#include "gameplay/alert_edge.h"
#include "gameplay/box.h"
#include "gameplay/coin_manager.h"
#include "services/daily_game.h"
#include "gameplay/color_manager.h"
#include "gameplay/colour_symbol.h"
#include "gameplay/combo_effects.h"
#include "gameplay/fever_mode_manager.h"
#include "gameplay/game_over_jolt.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "frontend/camera_resolution.h"
#include "frontend/decorations.h"
#include "frontend/game_settings.h"
#include "gamekit/howto_manager.h"
#include "gamekit/local_image.h"
#include "gamekit/texts.h"
#include "scenes/extreme_board.h"
#include "gamekit/local_text.h"
#include "scenes/howto_pages.h"
#include "scenes/item_offers.h"
#include "scenes/kept_objects.h"
#include "gamekit/local_text.h"
#include "scenes/scene_kit.h"
#include "services/reward_ad_manager.h"

namespace lb {

namespace {

using namespace kit;
namespace C = kit::colors;
namespace T = game::texts;

// World layout, in world units (100 reference pixels each; the camera shows 10.8 x 19.2).
constexpr float kLaneY = 0.85f;                    // the road the trucks drive along
constexpr float kStartX = -4.6f, kArriveX = 3.4f;  // halfway is the alert line at -0.6
constexpr float kColumnX[4] = {-3.375f, -1.125f, 1.125f, 3.375f};
constexpr float kRowY[4] = {-2.5f, -4.45f, -6.4f, -8.35f};
constexpr float kBox = game_layout::kBoxSize;
// The combo number's line: the dock edge between the road and the board's top row.
constexpr float kComboY = -1.05f;

// Sorting orders, back to front.
enum Order : int {
    kBackdrop = -100,
    kBoard = 0,
    kCover = 1,
    kPack = 4,  // over the box, its cover and its colour badge
    kCoin = 5,
    kGameOverShade = 10,  // boxes picked at game over draw at 15, over the shade
    kTruckBody = 16,
    kTruckCab = 17,
    kTyre = 18,
    kAlert = 19,
    kEffects = 30,
    kBanner = 40,
};

std::shared_ptr<const AnimController> box_click() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimController>();
        c->initial = "Idle";
        c->states["Idle"] = AnimClip{.length = 0.1f};
        AnimClip click{.length = 0.2f};
        click.scale.keys = {{0, 1}, {0.06f, 0.78f}, {0.14f, 1.08f}, {0.2f, 1}};
        click.events.push_back({0.2f, [](SceneObject& o) {
                                    if (auto* b = o.get<Box>()) b->unClick();
                                }});
        c->states["Click"] = click;
        c->transitions = {{"Click", true, "Click"}, {"Click", false, "Idle"}};
        return c;
    }();
    return controller;
}

// Shows its object in a daily challenge's game only.
class ShownInDailyGame : public ComponentOf<ShownInDailyGame> {
public:
    void on_start() override { object().set_active(daily_game_day(engine()) != 0); }
};

struct Templates {
    SceneObject* pack = nullptr;
    SceneObject* coin = nullptr;
    SceneObject* pack_burst = nullptr;
    SceneObject* coin_burst = nullptr;
    SceneObject* combo_burst = nullptr;
    SceneObject* combo_text = nullptr;
    SceneObject* bomb_blast = nullptr;
};

// The bomb going off: a warm flash over the board that fades, and a burst of sparks and chips.
std::shared_ptr<const AnimController> flash_fade() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimController>();
        c->initial = "Flash";
        AnimClip clip{.length = 0.45f};
        clip.alpha.keys = {{0, 0.9f}, {0.08f, 1}, {0.45f, 0}};
        clip.scale.keys = {{0, 0.9f}, {0.12f, 1.02f}, {0.45f, 1.05f}};
        c->states["Flash"] = clip;
        return c;
    }();
    return controller;
}

// Templates live under a hidden root: never ticked or drawn, only copied.
Templates build_templates(Scene& s) {
    auto& root = s.create("Templates");
    root.set_active(false);
    Templates t;

    auto burst = [&](const std::string& name, ParticleDesc d, float life) -> SceneObject& {
        auto& o = s.create(name, &root);
        o.add<ParticleSystem>(std::move(d));
        o.add<Lifetime>(life);
        return o;
    };
    t.pack_burst = &burst("PackBurst",
                          ParticleDesc{.image = "particle_chip",
                                       .burst = 14,
                                       .lifetime = 0.55f,
                                       .speed_min = 3,
                                       .speed_max = 7,
                                       .size_start = 0.45f,
                                       .size_end = 0.15f,
                                       .gravity = -14,
                                       .color_start = {0.85f, 0.62f, 0.36f, 1},
                                       .color_end = {0.7f, 0.5f, 0.3f, 0},
                                       .spin = 360,
                                       .order = kEffects},
                          0.9f);
    t.coin_burst = &burst("CoinBurst",
                          ParticleDesc{.image = "particle_star",
                                       .burst = 12,
                                       .lifetime = 0.6f,
                                       .speed_min = 2,
                                       .speed_max = 6,
                                       .size_start = 0.5f,
                                       .size_end = 0.1f,
                                       .gravity = -4,
                                       .color_start = {1, 0.86f, 0.3f, 1},
                                       .color_end = {1, 0.95f, 0.6f, 0},
                                       .spin = 180,
                                       .order = kEffects},
                          0.9f);
    {
        auto& o = s.create("ComboBurst", &root);
        o.add<ParticleSystem>(ParticleDesc{.image = "particle_star",
                                           .burst = 10,
                                           .lifetime = 0.4f,
                                           .speed_min = 4,
                                           .speed_max = 8,
                                           .size_start = 0.45f,
                                           .size_end = 0.05f,
                                           .gravity = 0,
                                           .color_start = {1, 0.9f, 0.4f, 1},
                                           .color_end = {1, 0.5f, 0.2f, 0},
                                           .spin = 240,
                                           .order = kEffects,
                                           .play_on_start = false});
        o.add<ComboParticle>();
        t.combo_burst = &o;
    }
    {
        // The combo count in warm yellow and its "COMBO" label in white, both with a dark rim,
        // so they read over every box colour and the golden boxes.
        auto& o = s.create("ComboText", &root);
        auto& text = o.add<WorldText>();
        text.height = 0.95f;
        text.color = {1, 0.93f, 0.35f, 1};
        text.outline = {0.16f, 0.12f, 0.18f, 1};
        text.shadow = {0.16f, 0.12f, 0.18f, 0.6f};
        text.order = kEffects + 1;
        auto& label = s.create("ComboLabel", &o, {0, 0.7f, 0});
        auto& caption = label.add<WorldText>();
        caption.height = 0.42f;
        caption.color = {1, 1, 1, 1};
        caption.outline = text.outline;
        caption.order = kEffects + 1;
        o.add<ComboText>();
        t.combo_text = &o;
    }
    {
        auto& o =
            sprite(s, "BombBlast", &root, {},
                   {.image = "sunburst", .size = {11.5f, 11.5f}, .tint = {1, 0.9f, 0.55f, 0.9f}, .order = kEffects});
        o.add<Animator>(flash_fade());
        o.add<ParticleSystem>(ParticleDesc{.image = "particle_star",
                                           .burst = 46,
                                           .lifetime = 0.8f,
                                           .speed_min = 5,
                                           .speed_max = 14,
                                           .size_start = 0.7f,
                                           .size_end = 0.1f,
                                           .gravity = -8,
                                           .color_start = {1, 0.85f, 0.3f, 1},
                                           .color_end = {1, 0.4f, 0.2f, 0},
                                           .spin = 300,
                                           .order = kEffects + 1});
        o.add<Lifetime>(1.2f);
        t.bomb_blast = &o;
    }
    {
        auto& o = sprite(s, "Pack", &root, {}, {.image = "pack", .size = {1.98f, 1.98f}, .order = kPack});
        o.tag = "Pack";
        // As large as the box it lies on: a tap anywhere on the square the player sees takes the pack.
        o.add<Collider>(Vec2{kBox, kBox}, 0.5f).offset = {0, 0, -0.5f};
        t.pack = &o;
    }
    {
        auto& o = sprite(s, "Coin", &root, {}, {.image = "coin", .size = {1.3f, 1.3f}, .order = kCoin});
        o.tag = "Coin";
        o.add<Collider>(Vec2{1.7f, 1.7f}, 0.5f).offset = {0, 0, -0.5f};
        o.add<CoinManager>().coinParticle = t.coin_burst;
        o.add<Rotate>();
        t.coin = &o;
    }
    return t;
}

void build_truck(Scene& s, TruckManager*& out) {
    auto& start = s.create("TruckStart", nullptr, {kStartX, kLaneY, 0});
    auto& arrive = s.create("TruckArrive", nullptr, {kArriveX, kLaneY, 0});
    // The component sits on the truck itself: the alert line reads the truck's own position.
    auto& truck = sprite(s, "Truck", nullptr, {kStartX, kLaneY, 0},
                         {.image = "truck_body_1", .size = {5.2f, 3.12f}, .order = kTruckBody});
    auto& tm = truck.add<TruckManager>();
    tm.TruckSelect = {"truck_body_1", "truck_body_2", "truck_body_3"};
    tm.start = &start;
    tm.arrive = &arrive;
    tm.truck = &truck;
    // The cabs (with their windows) are drawn over the whole body picture, in their own colours.
    tm.truckGlass1 = &sprite(s, "truckGlass1", &truck, {0, 0, 0},
                             {.image = "truck_cab_1", .size = {5.2f, 3.12f}, .order = kTruckCab});
    tm.truckGlass2 = &sprite(s, "truckGlass2", &truck, {0, 0, 0},
                             {.image = "truck_cab_2", .size = {5.2f, 3.12f}, .order = kTruckCab});
    auto tyre = [&](const std::string& name, float x, const std::string& image) -> SceneObject* {
        auto& o = sprite(s, name, &truck, {x, -1.04f, 0}, {.image = image, .size = {1.05f, 1.05f}, .order = kTyre});
        o.add<Animator>(spin(0.45f));
        return &o;
    };
    tm.blueTire = tyre("blueTire", -1.49f, "tyre");
    tm.blueTire2 = tyre("blueTire2", 1.63f, "tyre");
    tm.tire1 = tyre("tire1", -1.49f, "tyre");
    tm.tire2 = tyre("tire2", 1.63f, "tyre");
    // The colour's symbol on the side of the load, where the body shows the truck's colour.
    sprite(s, "TruckSymbol", &truck, {-0.75f, 0.2f, 0},
           {.image = "symbol_heart", .size = {1.1f, 1.1f}, .order = kTruckCab + 1})
        .add<ColourSymbol>()
        .above = kTruckCab + 1 - kTruckBody;
    tm.RedAlert =
        &sprite(s, "RedAlert", &truck, {0, 0, 0}, {.image = "truck_alert", .size = {6.09f, 4.01f}, .order = kAlert});
    auto banner = [&](const std::string& name, const std::string& image) -> SceneObject* {
        auto& o = sprite(s, name, nullptr, {0, 2.6f, 0}, {.image = image, .size = {8.4f, 2.5f}, .order = kBanner});
        o.add<Animator>(banner_mode_on());
        o.add<game::LocalImage>(image + "_ko", image);
        o.set_active(false);
        return &o;
    };
    tm.FeverImg = banner("FeverImg", "banner_fever");
    tm.ExtremeImg = banner("ExtremeImg", "banner_extreme");
    out = &tm;
}

void build_sounds(Scene& s) {
    auto& root = s.create("Sounds");
    for (const char* name :
         {"BoxClick", "WrongClick", "OK", "Wood", "BuyAfter", "Combo", "ReadySound", "GoSound", "GameBGM", "MenuClick",
          "CantBuy", "ScoreSound", "GameOverSound", "GameOverSting", "Stamp", "BombBtn"})
        sound(s, name, &root);
    if (auto* bomb = s.find("BombBtn"))
        if (auto* src = bomb->get<AudioSource>()) src->clip = "Bomb";
}

// The pause panel on its own canvas, over the game and under the how-to pages, with the HUD's
// pause button that opens it (phones without a back key need one).
void build_settings_panel(Scene& s, SceneObject& cam_obj, SceneObject& hud, GamePlayManager& gm, howtoManager& howto) {
    auto& root = s.create("Settings");
    auto& canvas = root.add<Canvas>();
    canvas.order = 30;
    canvas.camera = &cam_obj;
    auto& settings = root.add<GameSettings>();
    auto& panel = ui_image(s, "SettingPanel", &root, {0, 0}, {1080, 1920}, "white", {0.05f, 0.07f, 0.12f, 0.7f});
    settings.Panel = &panel;
    // Resume on top, the four switches in two rows of two, quit at the bottom. Each button's
    // word sits just under it and far from every other button, in both languages.
    ui_image(s, "SettingCard", &panel, {0, 40}, {860, 1340}, "panel");
    ui_label(s, "SettingTitle", &panel, {0, 585}, {760, 120}, T::kPaused, 96, C::heading);
    constexpr float kCaptionGap = 14, kCaptionH = 56;
    auto caption = [&](const std::string& name, Vec2 button, float button_size, game::Text text) -> SceneObject& {
        const float y = button.y - button_size / 2 - kCaptionGap - kCaptionH / 2;
        return ui_label(s, name, &panel, {button.x, y}, {360, kCaptionH}, text, 40, C::ink);
    };
    constexpr Vec2 kResume{0, 395};
    icon_button(s, "ResumeBtn", &panel, kResume, 200, "icon_play", [&settings] { settings.SettingEnd(); },
                {0.35f, 0.78f, 0.4f, 1});
    caption("ResumeLabel", kResume, 200, T::kResume);
    constexpr float kLeft = -200, kRight = 200, kRowA = 110, kRowB = -155, kSwitch = 160;
    settings.Regame = &icon_button(s, "RegameBtn", &panel, {kLeft, kRowA}, kSwitch, "icon_replay",
                                   [&settings] { settings.RePlay(); });
    caption("RegameLabel", {kLeft, kRowA}, kSwitch, T::kReplay);
    settings.SoundOff = &icon_button(s, "SettingSoundOff", &panel, {kRight, kRowA}, kSwitch, "icon_sound_on",
                                     [&settings] { settings.SoundControl(); });
    settings.SoundOn = &icon_button(s, "SettingSoundOn", &panel, {kRight, kRowA}, kSwitch, "icon_sound_off",
                                    [&settings] { settings.SoundControl(); }, {0.6f, 0.62f, 0.66f, 1});
    caption("SoundLabel", {kRight, kRowA}, kSwitch, T::kSound);
    settings.Symbols = &icon_button(s, "SymbolsBtn", &panel, {kLeft, kRowB}, kSwitch, "icon_symbols",
                                    [&settings] { settings.SymbolControl(); }, {0.35f, 0.6f, 1.0f, 1});
    settings.SymbolsLabel = &caption("SymbolsLabel", {kLeft, kRowB}, kSwitch, T::kSymbolsOn);
    icon_button(s, "SettingHowto", &panel, {kRight, kRowB}, kSwitch, "icon_howto", [&gm] { gm.ShowHowtoPlayinGame(); },
                {0.35f, 0.75f, 0.45f, 1});
    caption("HowtoLabel", {kRight, kRowB}, kSwitch, T::kHowToPlay);
    constexpr Vec2 kQuit{0, -415};
    settings.Quit = &icon_button(s, "QuitBtn", &panel, kQuit, 150, "icon_exit", [&settings] { settings.QuitBtn(); },
                                 {0.9f, 0.35f, 0.3f, 1});
    caption("QuitLabel", kQuit, 150, T::kQuit);
    settings.HowtoView = howto.checkObj;
    // Items for the next game, under the card.
    auto& strip = ui_image(s, "PauseItemStrip", &panel, {0, -770}, {980, 250}, "panel", {1, 0.97f, 0.9f, 1});
    ui_label(s, "PauseItemCaption", &strip, {0, 72}, {900, 60}, T::kItemsForNextGame, 38, C::label);
    build_item_chips(s, strip, {0, -30}, "Pause");
    icon_button(s, "PauseBtn", &hud, {440, 860}, 150, "icon_pause", [&settings] { settings.SettingStart(); },
                {0.35f, 0.6f, 1.0f, 1});
}

}  // namespace

void build_game_scene(Scene& s) {
    // Every load of the play scene is a new game for the rules core, before its boxes join it.
    shared(s.engine()).game.new_game();
    ensure_kept_objects(s);

    auto& cam_obj = s.create("Main Camera", nullptr, {0, 0, -10});
    auto& cam = cam_obj.add<Camera>();
    cam.background = {0.55f, 0.8f, 0.95f, 1};
    cam_obj.add<CameraResolution>();

    sprite(s, "Backdrop", nullptr, {0, 0, 5}, {.image = "bg_bay", .size = {10.8f, 19.2f}, .order = kBackdrop});

    // The gold truck's colour: warmer than the yellow boxes, so the two never look alike.
    auto& gold =
        sprite(s, "Gold", nullptr, {0, 0, 0}, {.image = "white", .size = {0.1f, 0.1f}, .tint = {1.0f, 0.72f, 0.2f, 1}});
    gold.set_active(false);
    auto& palette = s.create("ColorManager");
    palette.add<ColorManager>().Gold = &gold;

    Templates templ = build_templates(s);
    build_sounds(s);

    auto& gm_obj = s.create("GameManager");
    auto& gm = gm_obj.add<GamePlayManager>();
    auto& results = gm_obj.add<ScoreManager>();
    gm.on_results([score = CompRef<ScoreManager>(&results)] {
        if (auto* r = score.get()) r->SetScore();
    });
    gm.Cam = &cam_obj;
    gm.packParticle = templ.pack_burst;
    gm.comboParticle = templ.combo_burst;
    gm.comboText = templ.combo_text;
    gm.comboTextY = kComboY;
    gm.bombBlast = templ.bomb_blast;

    TruckManager* tm = nullptr;
    build_truck(s, tm);
    tm->CM = &palette;

    // The normal board: 16 boxes, each with its cover.
    auto& board = s.create("NormalBoard");
    gm.NormalBoard = &board;
    auto click = box_click();
    int n = 0;
    for (float y : kRowY)
        for (float x : kColumnX) {
            ++n;
            auto& b = sprite(s, "Box" + std::to_string(n), &board, {x, y, 0},
                             {.image = "box", .size = {kBox, kBox}, .order = kBoard});
            b.tag = "Box";
            // The collider lies just behind the box's own point, so a coin's forward ray finds it.
            b.add<Collider>(Vec2{kBox, kBox}, 1.f).offset = {0, 0, 0.6f};
            b.add<Animator>(click);
            auto& box = b.add<Box>();
            box.CM = &palette;
            box.Packing = templ.pack;
            box.Coin = templ.coin;
            box.Cover = &sprite(s, "Cover", &b, {0, 0, 0}, {.image = "white", .size = {kBox, kBox}, .order = kCover});
            add_symbol_badge(s, b, kBox, kCover + 1);
            sprite(s, "Shadow", &b, {0.05f, -0.88f, 0},
                   {.image = "box_shadow", .size = {2.0f, 0.45f}, .tint = {1, 1, 1, 0.6f}, .order = kBoard - 1});
            gm.BoxObj.push_back(&b);
        }

    build_extreme_board(s, gm, *tm, palette);

    // The fever board: 16 golden boxes on the same grid.
    auto& fever_board = s.create("FeverBoard");
    auto& fmm = fever_board.add<FeverModeManager>();
    n = 0;
    for (float y : kRowY)
        for (float x : kColumnX) {
            auto& f = sprite(s, "FeverBox" + std::to_string(++n), &fever_board, {x, y, 0},
                             {.image = "fever_box", .size = {kBox, kBox}, .order = kBoard});
            f.tag = "Fever";
            // In front of the normal board, which stays for a moment after the gold truck comes.
            f.add<Collider>(Vec2{kBox, kBox}, 1.f).offset = {0, 0, 0.2f};
            fmm.boxes.push_back(&f);
        }
    fever_board.set_active(false);
    gm.feverBoard = &fever_board;

    // Countdown banners.
    gm.Ready =
        &sprite(s, "Ready", nullptr, {-18, 0, 0}, {.image = "banner_ready", .size = {8.0f, 2.6f}, .order = kBanner});
    gm.Ready->add<game::LocalImage>("banner_ready_ko", "banner_ready");
    auto& go = sprite(s, "Go", nullptr, {0, 0, 0}, {.image = "banner_go", .size = {6.4f, 2.9f}, .order = kBanner});
    go.add<game::LocalImage>("banner_go_ko", "banner_go");
    go.add<Animator>(appear(0.3f, 0.25f));
    go.set_active(false);
    gm.Go = &go;

    auto& shade = sprite(s, "GameOverBG", nullptr, {0, 0, -1},
                         {.image = "white", .size = {10.8f, 19.2f}, .tint = C::shade, .order = kGameOverShade});
    shade.set_active(false);
    gm.GameOverBG = &shade;
    // The flash over everything of the world when the game is lost; the jolt also shakes the camera.
    auto& flash = sprite(s, "GameOverJolt", nullptr, {0, 0, -2},
                         {.image = "white", .size = {10.8f, 19.2f}, .tint = {1, 0.3f, 0.25f, 0}, .order = kBanner + 5});
    flash.get<Sprite>()->enabled = false;
    flash.add<GameOverJolt>().camera = &cam_obj;

    // ---- Head-up display ------------------------------------------------------------------
    auto& canvas = s.create("Canvas");
    canvas.add<Canvas>().camera = &cam_obj;
    // First, so the HUD draws over it: the red edge of a truck about to arrive.
    auto& edge = ui_image(s, "AlertEdge", &canvas, {0, 0}, {1080, 1920}, "alert_edge", {1, 1, 1, 0});
    edge.get<UIImage>()->takes_touches = false;
    edge.add<AlertEdge>().truck = &tm->object();
    ui_image(s, "HudPanel", &canvas, {0, 845}, {1060, 210}, "hud_panel").get<UIImage>()->takes_touches = false;
    // Top row: sound, score, pause (the pause button is made with the panel below). Second row:
    // the best score on the left, the coins on the right. Every number has its own box clear
    // of the buttons and is drawn smaller when it would not fit in it.
    gm.Score = &ui_text(s, "Score", &canvas, {0, 872}, {640, 110}, "0", 100, C::white);
    ui_label(s, "BestLabel", &canvas, {-250, 786}, {150, 50}, T::kHudBest, 36, {1, 0.8f, 0.35f, 1}, TextAlign::Right);
    gm.HighScore = &ui_text(s, "HighScore", &canvas, {-65, 786}, {200, 50}, "0", 40, C::cream, TextAlign::Left);
    auto& coin_icon = ui_image(s, "coinSpr", &canvas, {130, 786}, {60, 60}, "icon_coin");
    coin_icon.get<UIImage>()->takes_touches = false;
    gm.coinSpr = &coin_icon;
    gm.coinValue = &ui_text(s, "coinValue", &canvas, {265, 786}, {190, 56}, "0", 44, C::white, TextAlign::Left);
    gm.SoundOff = &icon_button(s, "SoundOff", &canvas, {-440, 860}, 150, "icon_sound_on", [&gm] { gm.SoundControl(); });
    gm.SoundOn = &icon_button(s, "SoundOn", &canvas, {-440, 860}, 150, "icon_sound_off", [&gm] { gm.SoundControl(); },
                              {0.6f, 0.62f, 0.66f, 1});

    // A daily game says so under the score bar, where the items in use would be (a daily game
    // uses none); the fever's flames draw over it.
    auto& daily = ui_image(s, "DailyPlayTag", &canvas, {-290, 572}, {420, 84}, "btn_wide", C::button_blue);
    daily.get<UIImage>()->takes_touches = false;
    ui_image(s, "DailyPlayIcon", &daily, {-165, 0}, {60, 60}, "icon_daily").get<UIImage>()->takes_touches = false;
    ui_label(s, "DailyPlayLabel", &daily, {35, 0}, {320, 70}, T::kDailyChallenge, 38, C::white);
    daily.add<ShownInDailyGame>();

    auto& gauge = ui_node(s, "FeverGauge", &canvas, {0, 680}, {820, 64});
    auto& slider = gauge.add<UISlider>();
    slider.fill_color = C::button_orange;  // the white label reads on it as on the dark track
    slider.fill_inset = 12;
    gm.fever = &gauge;
    ui_label(s, "FeverLabel", &canvas, {0, 680}, {400, 60}, T::kFever, 40, C::white);
    auto indicator = [&](const std::string& name, Vec2 pos, float size) -> SceneObject* {
        auto& o = ui_image(s, name, &canvas, pos, {size, size}, "fever_indicator");
        o.get<UIImage>()->takes_touches = false;
        o.set_active(false);
        return &o;
    };
    gm.fever1 = indicator("fever1", {-455, 680}, 96);
    gm.fever2 = indicator("fever2", {455, 680}, 96);
    gm.fever3 = indicator("fever3", {-140, 600}, 80);
    gm.fever4 = indicator("fever4", {0, 610}, 92);
    gm.fever5 = indicator("fever5", {140, 600}, 80);

    // Item markers and the bomb button (shown by the items). An item on in this game sits on a
    // dark disc; one bought here for the next game on a green disc with a tick.
    auto marker = [&](const std::string& name, Vec2 pos, const std::string& image, bool bought) -> SceneObject* {
        Color base = bought ? Color{0.36f, 0.74f, 0.42f, 1} : Color{0.22f, 0.18f, 0.26f, 0.8f};
        auto& o = ui_image(s, name, &canvas, pos, {96, 96}, "btn_round", base);
        o.get<UIImage>()->takes_touches = false;
        ui_image(s, name + "Icon", &o, {0, 0}, {70, 70}, image).get<UIImage>()->takes_touches = false;
        if (bought)
            ui_image(s, name + "Tick", &o, {32, -32}, {44, 44}, "icon_check").get<UIImage>()->takes_touches = false;
        o.set_active(false);
        return &o;
    };
    gm.TSOn = marker("TSOn", {-470, 570}, "icon_item_slow", false);
    gm.FMOn = marker("FMOn", {-365, 570}, "icon_item_fever", false);
    gm.TSBuy = marker("TSBuy", {260, 570}, "icon_item_slow", true);
    gm.FMBuy = marker("FMBuy", {365, 570}, "icon_item_fever", true);
    gm.CBBuy = marker("CBBuy", {470, 570}, "icon_bomb", true);
    auto& bomb = icon_button(s, "BombButton", &canvas, {-400, 420}, 170, "icon_bomb", [&gm] { gm.BombClick(); },
                             {1.0f, 0.35f, 0.3f, 1});
    bomb.set_active(false);
    gm.BombBtn = &bomb;

    // ---- Results ---------------------------------------------------------------------------
    auto& panel2 = ui_image(s, "GameOver2", &canvas, {0, -65}, {940, 1230}, "panel", {1, 1, 1, 0.98f});
    panel2.set_active(false);
    gm.GameOver2 = &panel2;
    auto& panel = ui_node(s, "GameOver", &canvas, {0, 0}, {10, 10});
    panel.set_active(false);
    gm.GameOver = &panel;
    // Title and why the game ended; the score counting up; the three rows, with the new-record
    // stamp landing beside their short numbers; the item chips; replay and ranking.
    ui_label(s, "ResultTitle", &panel, {0, 470}, {800, 110}, T::kGameOver, 92, C::heading);
    results.Reason = &ui_text(s, "ResultReason", &panel, {0, 390}, {800, 56}, "", 40, C::alarm);
    ui_label(s, "ScoreLabel", &panel, {0, 318}, {600, 56}, T::kScore, 44, C::label);
    results.CS = &ui_text(s, "CS", &panel, {0, 215}, {800, 150}, "0", 140, C::ink);
    auto row = [&](const std::string& name, float y) -> SceneObject* {
        return &ui_text(s, name, &panel, {210, y}, {300, 70}, "0", 58, C::ink, TextAlign::Left);
    };
    auto row_label = [&](const std::string& name, float y, game::Text label) -> SceneObject& {
        return ui_label(s, name, &panel, {-190, y}, {420, 70}, label, 46, C::label, TextAlign::Right);
    };
    // The best's label belongs to the results: "best", or "previous best" once this game beat it.
    results.HSLabel = &ui_text(s, "HSLabel", &panel, {-190, 80}, {420, 70}, "BEST", 46, C::label, TextAlign::Right);
    results.HS = row("HS", 80);
    row_label("MaxComboLabel", -5, T::kMaxCombo);
    results.MaxCombo = row("MaxCombo", -5);
    row_label("TrucksLabel", -90, T::kTrucks);
    results.Trucks = row("Trucks", -90);
    auto& stamp = ui_image(s, "NewRecord", &panel, {330, -50}, {260, 158}, "stamp_record");
    stamp.add<game::LocalImage>("stamp_record_ko", "stamp_record");
    stamp.get<UIImage>()->takes_touches = false;
    stamp.get<UIImage>()->rotation = 10;
    stamp.add<Animator>(appear(2.4f, 0.28f));
    results.NewRecord = &stamp;
    // A daily game's badge over the panel's top edge: its day and the day's best.
    auto still = [](SceneObject& o) -> SceneObject& {
        o.get<UIImage>()->takes_touches = false;
        return o;
    };
    auto& daily_tag = still(ui_image(s, "DailyTag", &panel, {0, 585}, {760, 136}, "btn_wide", C::button_blue));
    daily_tag.set_active(false);
    still(ui_image(s, "DailyTagIcon", &daily_tag, {-310, 0}, {100, 100}, "icon_daily"));
    results.DailyText = &ui_text(s, "DailyText", &daily_tag, {45, 0}, {590, 120}, "", 40, C::white);
    results.DailyTag = &daily_tag;
    // Replay, ranking and sharing this game, each with its word under it, clear of the card's rim.
    constexpr float kEndRowY = -395, kEndCaptionY = -527;
    icon_button(s, "ReGameBtn", &panel, {-290, kEndRowY}, 190, "icon_replay", [&gm] { gm.ReGameBtn(); });
    icon_button(s, "RankBtn", &panel, {0, kEndRowY}, 190, "icon_rank", [&results] { results.ShowLeaderboardUI(); },
                {0.35f, 0.6f, 1.0f, 1});
    icon_button(s, "ShareBtn", &panel, {290, kEndRowY}, 190, "icon_share", [&results] { results.Share(); },
                {0.3f, 0.75f, 0.55f, 1});
    ui_label(s, "ReGameLabel", &panel, {-290, kEndCaptionY}, {270, 52}, T::kResultsReplay, 40, C::ink);
    ui_label(s, "RankLabel", &panel, {0, kEndCaptionY}, {270, 52}, T::kRanking, 40, C::ink);
    ui_label(s, "ShareLabel", &panel, {290, kEndCaptionY}, {270, 52}, T::kShare, 40, C::ink);
    // Items for the next game, for a player who has just lost.
    build_item_chips(s, panel, {0, -215}, "Result");

    auto& reward = ui_image(s, "RewardsAdsPanel", &canvas, {0, -790}, {940, 170}, "panel", {1, 0.96f, 0.85f, 1});
    reward.set_active(false);
    gm.RewardsAdsPanel = &reward;
    ui_image(s, "RewardCoin", &reward, {-380, 0}, {90, 90}, "icon_coin").get<UIImage>()->takes_touches = false;
    gm.coinValue2 = &ui_text(s, "coinValue2", &reward, {-250, 0}, {160, 90}, "0", 64, C::ink, TextAlign::Left);
    ui_label(s, "RewardLabel", &reward, {-35, 0}, {250, 120}, T::kCoinsThisGame, 38, {0.45f, 0.4f, 0.3f, 1});
    // The rewarded video: watch it to the end for twice the coins again.
    auto& ads = s.create("RewardAdManager");
    auto& ad_manager = ads.add<RewardAdManager>();
    ad_manager.on_reward([play = CompRef<GamePlayManager>(&gm)] {
        if (auto* g = play.get()) g->RewardPanelEarned();
    });
    auto& watch = ui_button(
        s, "WatchBtn", &reward, {240, 0}, {300, 150}, "btn_wide", [&ad_manager] { ad_manager.ShowRewardedAd(); },
        C::button_green);
    watch.add<Animator>(button_pop());
    ui_image(s, "WatchIcon", &watch, {-85, 0}, {80, 80}, "icon_video").get<UIImage>()->takes_touches = false;
    ui_label(s, "WatchLabel", &watch, {40, 0}, {170, 80}, T::kTwice, 56, C::white);
    icon_button(s, "RewardCloseBtn", &reward, {420, 85}, 144, "icon_close", [&gm] { gm.RewardPanelOff(); },
                {0.6f, 0.62f, 0.66f, 1});

    auto& howto = build_howto_pages(s, &cam_obj);
    gm.hm = &howto.object();
    build_settings_panel(s, cam_obj, canvas, gm, howto);
}

}  // namespace lb
