/*
 * Builds JSON text by hand from the live scene, the shared values and the preferences. Small
 * helpers turn strings, numbers and points into valid JSON pieces, and the two public functions
 * join them into one object per call. The state of play is added only when the scene has a manager
 * object carrying the play component. World positions pass through the main camera, so a caller
 * gets points it can tap.
 */
#include "app/web_state.h"

#include <cmath>
#include <cstdio>

#include "app/input_script.h"
#include "data/shared_values.h"
#include "engine/camera.h"
#include "engine/comp_ref.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "gameplay/box.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"

namespace lb {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            // Six characters and the terminating zero need seven bytes.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string number(double v) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(v)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Appended piece by piece: GCC 12 warns (wrongly, -Wrestrict) about "literal" + a temporary string.
std::string point(Vec2 p) {
    std::string out = "[";
    out += number(p.x);
    out += ',';
    out += number(p.y);
    out += ']';
    return out;
}

std::string points(const std::vector<Vec2>& ps) {
    std::string out = "[";
    for (size_t i = 0; i < ps.size(); ++i) {
        if (i) out += ',';
        out += point(ps[i]);
    }
    out += ']';
    return out;
}

// Within 0.1 world units in x and y, compared as squares to spare the root: offsets of 0.06 and
// 0.07 give 0.0085, which is near. Depth is ignored, so things drawn at different z still match.
bool near(const SceneObject& a, const SceneObject& b) {
    const Vec3 d = a.position() - b.position();
    return d.x * d.x + d.y * d.y < 0.01f;
}

std::string play_json(Engine& engine, GamePlayManager& gm) {
    Scene& scene = engine.scene();
    Camera* cam = main_camera(scene);
    auto screen = [&](const SceneObject& o) {
        // Without a main camera each point is a default Vec2, and the lists keep their lengths.
        return cam ? cam->world_to_screen(o.position(), engine.screen_w(), engine.screen_h()) : Vec2{};
    };
    const auto packs = scene.find_all_with_tag("Pack");
    const auto coins = scene.find_all_with_tag("Coin");
    auto* truck = find_component<TruckManager>(scene, "Truck").get();
    const int truck_colour = truck ? truck->core().TruckIndex : -1;

    std::vector<Vec2> targets, others, pack_points, coin_points;
    for (auto& ref : gm.BoxObj) {
        SceneObject* obj = ref.get();
        Box* box = obj ? obj->get<Box>() : nullptr;
        // Skips emptied references, inactive boxes and those with CoinAppear set, before the
        // costlier check against each pack.
        if (!box || !obj->active() || box->core().CoinAppear) continue;
        bool covered = false;
        for (auto* p : packs) covered = covered || near(*p, *obj);
        if (covered) continue;
        (box->core().BoxIndex == truck_colour ? targets : others).push_back(screen(*obj));
    }
    for (auto* p : packs) pack_points.push_back(screen(*p));
    for (auto* c : coins) coin_points.push_back(screen(*c));

    const auto& play = shared(engine).play;
    const bool results = gm.GameOver && gm.GameOver->active();
    // Started needs both flags down. The game_over and results values are separate: one is the
    // manager's flag, the other whether its GameOver object is active.
    return std::string("{\"started\":") + (!gm.ready && !gm.once ? "true" : "false") +
           ",\"game_over\":" + (gm.gameover ? "true" : "false") + ",\"results\":" + (results ? "true" : "false") +
           ",\"score\":" + std::to_string(play.score) + ",\"coins_got\":" + std::to_string(play.CoinGet) +
           ",\"truck\":" + std::to_string(truck_colour) + ",\"targets\":" + points(targets) +
           ",\"others\":" + points(others) + ",\"packs\":" + points(pack_points) + ",\"coins\":" + points(coin_points) +
           "}";
}

}  // namespace

std::string web_state_json(Engine& engine) {
    std::string out =
        "{\"scene\":" + quoted(engine.current_scene()) + ",\"frame\":" + std::to_string(engine.time().frame) +
        ",\"clock\":" + number(engine.time().unscaled_clock) + ",\"time_scale\":" + number(engine.time().time_scale) +
        ",\"screen\":[" + std::to_string(engine.screen_w()) + "," + std::to_string(engine.screen_h()) + "]" +
        ",\"coins\":" + std::to_string(shared(engine).saved.TotalCoin) +
        ",\"best\":" + std::to_string(engine.prefs().get_int("HighScore")) +
        ",\"sound\":" + std::to_string(shared(engine).saved.TotalSoundControl);
    // Both the object and its component must be there, else the "play" key is left out altogether.
    if (auto* manager = engine.scene().find("GameManager"))
        if (auto* gm = manager->get<GamePlayManager>()) out += ",\"play\":" + play_json(engine, *gm);
    return out + "}";
}

std::string object_state_json(const Engine& engine, const std::string& name) {
    SceneObject* obj = engine.scene().find(name);
    Vec2 at;
    // A missing object and one without a screen position give the same answer, so x and y are
    // present whenever found is true.
    if (!obj || !screen_position_of(engine, name, at)) return "{\"found\":false}";
    std::string out = std::string("{\"found\":true,\"shown\":") + (obj->active() ? "true" : "false") +
                      ",\"x\":" + number(at.x) + ",\"y\":" + number(at.y);
    if (const auto* text = obj->get<UIText>()) out += ",\"text\":" + quoted(text->text);
    return out + "}";
}

}  // namespace lb
