// The browser shell: the game in a page (platform/web/page/index.html), built by the `wasm`
// preset. The page lays out the canvas, unlocks and mutes the sound, turns the back gesture into
// calls of lb_web_back() and says when the phone is turned sideways; this file owns the rest.
//
// Start-up (main): the WebGL canvas -> the renderer over the preloaded /assets (the index of the
// atlas; the page fetches the atlas pages themselves, the logo's first, and the fonts once the
// first frame is up: text is drawn from when they arrive) -> this
// tab's claim on the game (platform/web/one_tab_storage.h) -> the preference store on
// localStorage -> the engine and the game -> input and sound -> the frame loop, which
// the browser drives (emscripten_set_main_loop, one call per animation frame). A frame: fit the
// canvas to the page at the capped pixel ratio -> step with the real frame time -> the mixer's
// due samples -> draw list -> renderer. While the page is hidden or the phone is sideways the
// game is away: the pause hook runs once as it leaves, fingers are lifted and no frame is
// stepped until it is back (the engine clamps the first frame after a stall anyway). A tab whose
// claim another tab took is away for good: the page says the game is open elsewhere and offers
// to play here, which reloads the page.
//
// A link ending in "#replay=<base64url>" plays that replay instead (a shared game), in memory;
// so does "#r=CODE", once the page's own board (its <meta name="loadingbay-server">) has given
// the replay kept under that code; until then the splash stays up.
// The page is a single app, so the exported functions reach it through one pointer.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/app_session.h"
#include "app/board_client.h"
#include "app/fetch_transport.h"
#include "app/server_address.h"
#include "app/service_choice.h"
#include "app/web_state.h"
#include "data/shared_values.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "platform/gl/font_set.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_offscreen.h"
#include "platform/web/browser_language.h"
#include "platform/web/local_storage.h"
#include "platform/web/one_tab_storage.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_font_fetcher.h"
#include "platform/web/web_input.h"
#include "platform/web/web_page_fetcher.h"
#include "platform/web/web_preference_store.h"
#include "app/web_replay_store.h"
#include "replay/base64url.h"
#include "replay/replay_player.h"

namespace lb {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssetDir = "/assets";  // cmake/web.cmake preloads the content here
constexpr double kMaxPixelRatio = 3;          // the densest phones draw at their full resolution
constexpr double kIntroSeconds = 6.2;         // the title's menu is up by then

void print_line(const std::string& line) { std::printf("%s\n", line.c_str()); }

// The page's notices (platform/web/page/loader.js).
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_page_error, (const char* message), {
    if (Module.onGameError) Module.onGameError(UTF8ToString(message));
});
// clang-format on
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_page_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_page_quit, (), {
    if (Module.onGameQuit) Module.onGameQuit();
});
// clang-format on
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_page_loading_art, (int loading), {
    if (Module.onLoadingArt) Module.onLoadingArt(loading != 0);
});
// clang-format on
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_page_elsewhere, (int korean), {
    if (Module.onElsewhere) Module.onElsewhere(korean !== 0);
});
// clang-format on

// The online leaderboard's address, from the page's <meta name="loadingbay-server"> (left
// empty, the default: the board on the device). It is the page's setting, not the link's, so
// a link can never send the player's board key to a server of its own.
// clang-format off
EM_JS(int, lb_page_server, (char* out, int room), {
    var meta = document.querySelector('meta[name="loadingbay-server"]');
    var value = meta ? (meta.getAttribute("content") || "").trim() : "";
    var n = lengthBytesUTF8(value);
    if (n < room) stringToUTF8(value, out, room);
    return n;
});
// clang-format on

std::string page_server() {
    const int size = lb_page_server(nullptr, 0);
    if (size <= 0 || size > 256) return "";
    std::string text(size_t(size) + 1, '\0');
    lb_page_server(text.data(), int(text.size()));
    text.resize(size_t(size));
    return text;
}

// Unlike any other tab's: a random number and the time this page started.
std::string new_tab_id() {
    std::random_device random;
    char id[64];
    std::snprintf(id, sizeof id, "%08x%08x-%.0f", random(), random(), emscripten_get_now() + emscripten_date_now());
    return id;
}

// The replay in the page's link ("#replay=<base64url>", from a shared replay): its length in
// bytes, written into `out` when it fits; 0 when the link has none.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, lb_page_replay_link, (char* out, int room), {
    var m = /[#&]replay=([A-Za-z0-9_-]+)/.exec(location.hash || "");
    if (!m) return 0;
    var n = lengthBytesUTF8(m[1]);
    if (n < room) stringToUTF8(m[1], out, room);
    return n;
});
// clang-format on

// The short link's code ("#r=CODE", letters and digits), or empty when the link has none.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, lb_page_replay_code, (char* out, int room), {
    var m = /[#&]r=([A-Za-z0-9]{1,32})(?:&|$)/.exec(location.hash || "");
    if (!m) return 0;
    var n = lengthBytesUTF8(m[1]);
    if (n < room) stringToUTF8(m[1], out, room);
    return n;
});
// clang-format on

std::string linked_replay_code() {
    const int size = lb_page_replay_code(nullptr, 0);
    if (size <= 0 || size > 32) return "";
    std::string text(size_t(size) + 1, '\0');
    lb_page_replay_code(text.data(), int(text.size()));
    text.resize(size_t(size));
    return text;
}

// The linked replay, or nothing (with the reason logged) when the link has none that this
// build can play: the page then starts as usual.
std::optional<Replay> linked_replay() {
    const int size = lb_page_replay_link(nullptr, 0);
    if (size <= 0) return std::nullopt;
    const size_t most = (ReplayLimits{}.max_bytes * 4 + 2) / 3;
    if (size_t(size) > most) {
        print_line("web: the link's replay is too long to be one");
        return std::nullopt;
    }
    std::string text(size_t(size) + 1, '\0');
    lb_page_replay_link(text.data(), int(text.size()));
    text.resize(size_t(size));
    auto bytes = from_base64url(text);
    Replay replay;
    std::string error = bytes ? "" : "replay: not base64url";
    if (bytes && decode_replay(*bytes, replay, error)) error = replay_rules_mismatch(replay.start);
    if (!error.empty()) {
        print_line("web: the link's replay cannot be played: " + error);
        return std::nullopt;
    }
    return replay;
}

void tell_page_error(const std::string& message) {
    print_line("web: " + message);
    lb_page_error(message.c_str());
}

class WebApp {
public:
    bool start() {
        std::string error;
        canvas_ = WebCanvas::create(kCanvas, kMaxPixelRatio, &error);
        if (!canvas_) {
            tell_page_error(error);
            return false;
        }
        // The page fetches and decodes the art; the frames go on while it arrives.
        renderer_ = Renderer::create(
            kAssetDir, &error, RendererDesc{.stream_on_thread = false, .fetcher = &fetcher_, .fonts_later = true});
        if (!renderer_) {
            tell_page_error("cannot start the renderer: " + error);
            return false;
        }
        offscreen_ = std::make_unique<RendererOffscreen>(*renderer_);

        std::optional<Replay> shown = linked_replay();
        if (shown) return start_playback(std::move(*shown));
        // A short link: the replay is the page's board's to give (never a server the link names).
        const std::string code = linked_replay_code();
        std::string base;
        if (!code.empty() && parse_browser_server(page_server(), base)) {
            print_line("web: fetching the link's replay " + code);
            code_transport_ = std::make_unique<FetchTransport>(base);
            code_board_ = std::make_unique<BoardClient>(*code_transport_);
            code_board_->shared_replay(code, [this](BoardCall call, std::vector<uint8_t> bytes) {
                code_answer_ = std::make_unique<std::pair<BoardCall, std::vector<uint8_t>>>(call, std::move(bytes));
            });
            return true;
        }
        if (!code.empty()) print_line("web: the link's replay code needs the page's board, and this page names none");
        return start_player();
    }

    // A shared game is watched, not played: its own screen and language, and the player's store
    // and kept replays left alone.
    bool start_playback(Replay shown) {
        SessionDesc desc{.seed = shown.start.seed,
                         .screen_w = shown.start.screen_w,
                         .screen_h = shown.start.screen_h,
                         .language = shown.start.korean ? "Korean" : "English",
                         .log_sink = print_line,
                         .keep_lines = false,
                         .worker_threads = false,
                         .record_games = false};
        choose_services(desc, ServiceOptions{});
        session_ = std::make_unique<AppSession>(std::move(desc));
        session_->play_back(std::move(shown));
        session_->engine().log().line("web: playing the link's replay");
        return finish_start();
    }

    bool start_player() {
        SessionDesc desc{.seed = std::random_device{}(),
                         .screen_w = canvas_->width(),
                         .screen_h = canvas_->height(),
                         .language = browser_language(),
                         .log_sink = print_line,
                         .keep_lines = false,
                         .worker_threads = false,
                         .make_store =
                             [this](Log& log) {
                                 tab_.claim();  // before the load, so that it reads what the last tab wrote
                                 return std::make_unique<WebPreferenceStore>(tab_, &log);
                             },
                         .replays = std::make_unique<WebReplayStore>(tab_)};
        ServiceOptions services;
        services.server = page_server();
        std::string base;
        if (!services.server.empty() && !parse_browser_server(services.server, base))
            print_line("web: the page's leaderboard address is not one (scheme://host[:port]): " + services.server);
        choose_services(desc, services);
        session_ = std::make_unique<AppSession>(std::move(desc));
        return finish_start();
    }

    // The short link's answer, once it has come: the game it names, or the player's own.
    void take_code_answer() {
        code_transport_->poll();
        if (!code_answer_) return;
        auto answer = std::move(code_answer_);
        code_board_.reset();
        code_transport_.reset();
        Replay replay;
        std::string error = answer->first.outcome == BoardCall::Done ? "" : answer->first.error;
        if (error.empty() && decode_replay(answer->second, replay, error)) error = replay_rules_mismatch(replay.start);
        if (error.empty()) {
            start_playback(std::move(replay));
        } else {
            print_line("web: the link's replay cannot be played: " + error);
            start_player();
        }
    }

    bool finish_start() {
        Engine& e = session_->engine();
        e.set_offscreen(offscreen_.get());
        e.log().line("web: " + canvas_->describe() + ", language " + e.system_language());
        e.set_quit_to_scene("Title");  // a page cannot close itself: quitting returns to the title
        e.audio().set_recording(false);

        input_ = std::make_unique<WebInput>(*canvas_, tracker_);
        attach_web_audio(&e.audio().mixer());
        emscripten_set_visibilitychange_callback(this, EM_FALSE, on_visibility);
        last_ms_ = emscripten_get_now();
        return true;
    }

    ~WebApp() {
        attach_web_audio(nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        input_.reset();
        session_.reset();
        offscreen_.reset();
        renderer_.reset();  // before the context
        canvas_.reset();
    }

    void frame() {
        if (!session_) {
            if (code_transport_) take_code_answer();
            return;
        }
        const double now = emscripten_get_now();
        if (tab_.lost()) step_aside();
        if (!in_front()) {
            last_ms_ = now;
            return;
        }
        Engine& e = session_->engine();
        if (canvas_->fit()) session_->resized(canvas_->width(), canvas_->height());
        session_->step(tracker_.take_frame(), (now - last_ms_) / 1000.0);
        last_ms_ = now;
        advance_web_audio(e.time().unscaled_delta);
        // Until the logo can show, the splash covers the canvas: nothing is drawn into it (an
        // empty list only takes in arrived pages), so the browser has no frame to composite and
        // its cores go to fetching and decoding the logo.
        if (!drew_ && !renderer_->first_art_ready()) renderer_->draw(DrawList{});
        if (drew_ || renderer_->first_art_ready()) {
            session_->build_draw_list(draw_list_);
            renderer_->draw(draw_list_);
        }
        if (!renderer_->load_error().empty()) {
            tell_page_error(renderer_->load_error());
            emscripten_cancel_main_loop();
            return;
        }
        if (!take_fonts()) return;
        // The intro is over and pictures or fonts are still missing (a slow link): the page says so.
        const bool loading =
            !(renderer_->art_complete() && renderer_->fonts_ready()) && e.time().unscaled_clock > kIntroSeconds;
        if (loading != told_loading_) {
            told_loading_ = loading;
            e.log().line(loading ? "web: the menu is up before the art" : "web: the art has arrived");
            lb_page_loading_art(loading ? 1 : 0);
        }
        if (!drew_ && !renderer_->first_art_ready()) return;  // the splash stays until the logo can show
        if (!drew_) {
            drew_ = true;
            e.log().line("web: first frame at " + std::to_string(static_cast<long>(now)) + " ms");
            lb_page_first_frame();
            fetcher_.first_frame_drawn();
            fonts_.fetch(FontSet::first_choice_files());
        }
        if (e.quit_requested()) {
            // A page cannot close itself: stop here and let the page offer a fresh start.
            e.log().line("web: the game quit");
            emscripten_cancel_main_loop();
            lb_page_quit();
        }
    }

    void back() {
        if (input_) input_->back();
    }
    // The page saw another tab write the owner entry.
    void check_tab() {
        if (session_ && tab_.check_lost()) step_aside();
    }
    bool korean() { return session_ && shared(session_->engine()).saved.korean(); }
    bool on_title_menu() {
        if (!session_) return false;
        Engine& e = session_->engine();
        const SceneObject* play = e.scene().find("PlayBtn");
        return e.current_scene() == "Title" && play && play->active() && in_front();
    }
    void set_turned(bool turned) {
        if (session_) set_away(hidden_, turned);
    }
    std::string state() { return session_ ? web_state_json(session_->engine()) : "null"; }
    // What the last frame drew: {"fonts":true,"art":true,"quads":120,"glyphs":40}.
    std::string drawing() const {
        const RenderStats stats = renderer_->last_frame_stats();
        auto yes = [](bool b) { return b ? "true" : "false"; };
        return std::string("{\"fonts\":") + yes(renderer_->fonts_ready()) +
               ",\"art\":" + yes(renderer_->art_complete()) + ",\"quads\":" + std::to_string(stats.quads) +
               ",\"glyphs\":" + std::to_string(stats.glyphs) + "}";
    }
    std::string object(const std::string& name) const {
        return session_ ? object_state_json(session_->engine(), name) : "null";
    }

private:
    bool in_front() const { return !hidden_ && !turned_ && !elsewhere_; }

    // Hands arrived fonts to the renderer; false (the page told, the loop stopped) when they
    // cannot be had or used.
    bool take_fonts() {
        std::string error;
        switch (fonts_.take(&error)) {
            case WebFontFetcher::State::Idle:
            case WebFontFetcher::State::Waiting: return true;
            case WebFontFetcher::State::Ready:
                if (renderer_->add_fonts(WebFontFetcher::kDir, &error)) {
                    session_->engine().log().line("web: the fonts have arrived");
                    return true;
                }
                break;
            case WebFontFetcher::State::Failed: break;
        }
        tell_page_error(error);
        emscripten_cancel_main_loop();
        return false;
    }

    void step_aside() {
        if (elsewhere_) return;
        session_->engine().log().line("web: the game is open in another tab; this one waits");
        set_away(hidden_, turned_, true);
        lb_page_elsewhere(korean() ? 1 : 0);
    }

    void set_away(bool hidden, bool turned) { set_away(hidden, turned, elsewhere_); }
    void set_away(bool hidden, bool turned, bool elsewhere) {
        const bool was_in_front = in_front();
        hidden_ = hidden;
        turned_ = turned;
        elsewhere_ = elsewhere;
        if (was_in_front && !in_front()) {
            input_->release_all();
            session_->sent_away();
        }
    }

    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto& app = *static_cast<WebApp*>(user);
        app.set_away(e->hidden, app.turned_);
        return EM_FALSE;
    }

    LocalStorage storage_;
    WebPageFetcher fetcher_;  // outlives the renderer
    WebFontFetcher fonts_;
    OneTabStorage tab_{storage_, new_tab_id()};
    std::unique_ptr<WebCanvas> canvas_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RendererOffscreen> offscreen_;
    std::unique_ptr<AppSession> session_;  // none while a short link's replay is on its way
    std::unique_ptr<FetchTransport> code_transport_;
    std::unique_ptr<BoardClient> code_board_;
    std::unique_ptr<std::pair<BoardCall, std::vector<uint8_t>>> code_answer_;
    std::unique_ptr<WebInput> input_;
    TouchTracker tracker_;
    DrawList draw_list_;
    double last_ms_ = 0;
    bool hidden_ = false, turned_ = false, elsewhere_ = false;
    bool drew_ = false;
    bool told_loading_ = false;
};

std::unique_ptr<WebApp> g_app;
std::string g_json;  // the last answer of the state functions, alive until the next call

}  // namespace
}  // namespace lb

extern "C" {

// The back gesture and the back key of the page.
EMSCRIPTEN_KEEPALIVE void lb_web_back() {
    if (lb::g_app) lb::g_app->back();
}

// 1 while a phone is held sideways (the page shows its "turn your phone" message).
EMSCRIPTEN_KEEPALIVE void lb_web_set_turned(int turned) {
    if (lb::g_app) lb::g_app->set_turned(turned != 0);
}

// The page saw the owner entry change in another tab (a "storage" event).
EMSCRIPTEN_KEEPALIVE void lb_web_check_tab() {
    if (lb::g_app) lb::g_app->check_tab();
}

// For the page's notices: 1 when the player's language is Korean; 1 while the title's menu is
// up and the game in front.
EMSCRIPTEN_KEEPALIVE int lb_web_korean() { return lb::g_app && lb::g_app->korean() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int lb_web_on_title_menu() { return lb::g_app && lb::g_app->on_title_menu() ? 1 : 0; }

// For the page's tests: see app/web_state.h.
EMSCRIPTEN_KEEPALIVE const char* lb_state_json() {
    lb::g_json = lb::g_app ? lb::g_app->state() : "null";
    return lb::g_json.c_str();
}

// For the page's tests: what the renderer drew last (WebApp::drawing).
EMSCRIPTEN_KEEPALIVE const char* lb_drawing_json() {
    lb::g_json = lb::g_app ? lb::g_app->drawing() : "null";
    return lb::g_json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* lb_object_json(const char* name) {
    lb::g_json = lb::g_app && name ? lb::g_app->object(name) : "null";
    return lb::g_json.c_str();
}
}

int main() {
    auto app = std::make_unique<lb::WebApp>();
    if (!app->start()) return 1;
    lb::g_app = std::move(app);
    emscripten_set_main_loop([] { lb::g_app->frame(); }, 0, EM_FALSE);
    return 0;
}

#endif  // __EMSCRIPTEN__
