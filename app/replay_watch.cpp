#include "app/replay_watch.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list_fit.h"
#include "engine/ui_layout.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"
#include "replay/game_start.h"
#include "scenes/game_setup.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"
#include "services/overlay_kit.h"

namespace lb {

namespace {
constexpr const char* kBar = "WatchBar";
constexpr const char* kClose = "WatchClose";
// Below the watched game's score bar and fever gauge, over the sky, where nothing of the game is.
constexpr float kBarY = 440;
}  // namespace

ReplayWatch::ReplayWatch(Replay replay, bool korean) : replay_(std::move(replay)), korean_(korean) {
    engine_ = std::make_unique<Engine>(replay_engine_desc(replay_.start, &prefs_, korean_));
    Engine& e = *engine_;
    e.log().keep_lines(false);
    e.events().keep_lines(false);
    e.audio().set_recording(false);
    OnDeviceServicesSettings profile;
    profile.id_seed = 1;  // a made-up player of its own, in the memory store
    games_ = std::make_unique<OnDeviceGameServices>(e, std::move(profile));
    ads_ = std::make_unique<HouseAdClient>(e);
    install_game(e, ServiceClients{.games = games_.get(), .ads = ads_.get(), .settings = {}});
    feed_ = std::make_unique<ReplayFeed>(replay_);
    feed_->begin(e);
    add_bar();
}

ReplayWatch::~ReplayWatch() {
    feed_.reset();
    ads_.reset();
    games_.reset();
    engine_.reset();
}

// Over the watched game: what it is, and the way out. Neither takes touches, so the replay's own
// touches land on the game exactly as they did; the shell's touches are tested here instead.
void ReplayWatch::add_bar() {
    Scene& s = engine_->scene();
    auto& root = s.create(kBar);
    auto& canvas = root.add<Canvas>();
    canvas.order = overlay::kCanvasOrder;
    if (Camera* cam = main_camera(s)) canvas.camera = &cam->object();
    overlay::image(s, "WatchBadge", root, {0, kBarY}, {360, 96}, "btn_wide", {0.12f, 0.13f, 0.18f, 0.82f});
    overlay::image(s, "WatchBadgeIcon", root, {-120, kBarY}, {64, 64}, "icon_play", {1, 1, 1, 1});
    overlay::text(s, "WatchBadgeLabel", root, {40, kBarY}, {240, 70},
                  korean_ ? game::texts::kWatching.ko : game::texts::kWatching.en, 48, {1, 1, 1, 1});
    auto& close = overlay::image(s, kClose, root, {-430, kBarY}, {140, 140}, "btn_round", {0.95f, 0.4f, 0.35f, 1});
    overlay::image(s, "WatchCloseIcon", close, {0, 0}, {80, 80}, "icon_close");
}

bool ReplayWatch::close_tapped(const InputFrame& shell, int shown_w, int shown_h) const {
    const SceneObject* close = engine_->scene().find(kClose);
    if (!close) return false;
    const int w = engine_->screen_w(), h = engine_->screen_h();
    const Rect r = screen_rect_of(engine_->scene(), *close, w, h);
    const PictureFit fit = picture_fit(w, h, shown_w, shown_h);
    for (const Touch& t : shell.touches) {
        if (t.phase != TouchPhase::Ended) continue;
        const Vec2 p = fit.to_picture(t.position);
        if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) return true;
    }
    return false;
}

void ReplayWatch::step(const InputFrame& shell, double real_seconds, int shown_w, int shown_h) {
    if (closed_) return;
    if (shell.back_pressed || close_tapped(shell, shown_w, shown_h)) {
        closed_ = true;
        return;
    }
    if (!feed_->step(*engine_)) {
        // Played through: the game goes on by itself to its results, with no one's input.
        const double seconds = std::clamp(std::isfinite(real_seconds) ? real_seconds : 0.0, 0.0, Time::kMaxFrame);
        engine_->step({}, seconds);
    }
    if (!engine_->scene().find(kBar)) add_bar();  // a scene load took it
}

void ReplayWatch::build_draw_list(DrawList& out, int shown_w, int shown_h) const {
    engine_->build_draw_list(out);
    fit_draw_list(out, shown_w, shown_h);
}

}  // namespace lb
