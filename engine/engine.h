// The engine: one per app. It owns the scene, time, input, audio, the two random generators,
// the log, the event log and a handle to the preference store, and steps one frame at a time.
//
// The shell owns the loop and calls step() with the frame's input and real time, then
// build_draw_list() and its renderer. One frame:
//   time -> UI touches (buttons) and the back key -> posted callbacks -> scene starts due -> ticks -> sequences and
//   delayed calls -> late ticks -> timed and pending destroys -> a requested scene load.
// No global state: a test can make many engines in one process.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/event_log.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/offscreen.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace lb {

// The app's process-wide values (the game defines what is in it).
struct AppState {
    virtual ~AppState() = default;
};

struct EngineDesc {
    uint64_t seed = 1;
    int screen_w = 1080, screen_h = 1920;
    PreferenceStore* prefs = nullptr;  // not owned; a memory store is used when null
    std::string system_language = "English";
    // Slow preparations (making the sounds) may run on a thread of their own; false where the
    // platform has none (the browser).
    bool worker_threads = true;
    // False when nothing the app plays will ever be heard: no sound is made (engine/audio.h).
    bool audible = true;
};

class Camera;

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Engine(EngineDesc desc);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    const InputFrame& input() const { return input_; }
    Log& log() { return log_; }
    EventLog& events() { return events_; }
    Random& random() { return random_; }
    Random& cosmetic_random() { return cosmetic_; }
    AudioSystem& audio() { return audio_; }
    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    PreferenceStore& prefs() { return *prefs_; }
    // Puts a store in front of the engine's for a while (engine/staged_prefs.h), and back.
    void set_prefs(PreferenceStore& store) { prefs_ = &store; }
    // Callbacks for the main loop (service clients' completions), run early in the next frame.
    MainQueue& main_queue() { return main_queue_; }

    int screen_w() const { return screen_w_; }
    int screen_h() const { return screen_h_; }
    void set_screen_size(int w, int h);
    // Called after the screen size changes (e.g. cameras refitting themselves).
    void on_resize(std::function<void()> fn) { resize_listeners_.push_back(std::move(fn)); }

    // Device services.
    const std::string& system_language() const { return language_; }
    // Quitting ends the app; where an app cannot end itself (a browser page) it returns to a
    // scene instead.
    void quit() {
        if (quit_to_scene_.empty())
            quit_requested_ = true;
        else
            load_scene(quit_to_scene_);
    }
    void set_quit_to_scene(std::string name) { quit_to_scene_ = std::move(name); }
    bool quit_requested() const { return quit_requested_; }

    // Scenes by name. load_scene takes effect at the end of the frame; load_scene_now at once
    // (start-up). Kept objects survive; everything else is destroyed; the time scale is back to 1.
    void register_scene(const std::string& name, SceneBuilder builder);
    void load_scene(const std::string& name) { pending_scene_ = name; }
    bool load_scene_now(const std::string& name);
    const std::string& current_scene() const { return current_scene_; }
    void on_scene_loaded(std::function<void(const std::string&)> fn) { scene_listeners_.push_back(std::move(fn)); }
    // Called just before a scene is built, while the old one still stands.
    void on_scene_loading(std::function<void(const std::string&)> fn) { loading_listeners_.push_back(std::move(fn)); }

    void step(const InputFrame& input, double real_seconds);
    Color letterbox{0.07f, 0.08f, 0.11f, 1};  // the bars around the cameras' viewports
    void build_draw_list(DrawList& out) const;
    // What one camera sees (its background and world pictures, no canvases), for a camera that
    // draws into an off-screen target; the list has the screen's size.
    void build_camera_list(const Camera& camera, DrawList& out) const;

    // Off-screen drawing, when the shell has a renderer (not owned; null without one).
    void set_offscreen(OffscreenDrawing* o) { offscreen_ = o; }
    OffscreenDrawing* offscreen() const { return offscreen_; }

    void set_app_state(std::unique_ptr<AppState> s) { app_state_ = std::move(s); }
    template <class T>
    T& app_state() {
        return static_cast<T&>(*app_state_);
    }

private:
    void run_starts();
    void dispatch_ui_touches();

    Time time_;
    InputFrame input_;
    Log log_;
    EventLog events_;
    Random random_, cosmetic_;
    AudioSystem audio_;
    MainQueue main_queue_;
    std::unique_ptr<MemoryPreferenceStore> own_prefs_;
    PreferenceStore* prefs_;
    std::unique_ptr<AppState> app_state_;
    OffscreenDrawing* offscreen_ = nullptr;
    std::unique_ptr<Scene> scene_;  // after audio: sources stop their voices on the way out
    int screen_w_, screen_h_;
    std::string language_;
    bool quit_requested_ = false;
    std::string quit_to_scene_;
    std::map<std::string, SceneBuilder> builders_;
    std::string pending_scene_, current_scene_;
    uint32_t scenes_loaded_ = 0;  // counts every load: a draw list says which scene built it
    std::vector<std::function<void()>> resize_listeners_;
    std::vector<Component*> due_starts_;  // scratch of run_starts
    // What run_starts saw: the scene's start epoch, and the components of shown objects that
    // were not started because they were disabled (valid while the epoch stands).
    uint64_t starts_seen_epoch_ = 0;
    std::vector<Component*> waiting_disabled_;
    std::vector<SceneObject*> timed_scratch_;  // scratch of the timers' pass
    std::vector<std::function<void(const std::string&)>> scene_listeners_, loading_listeners_;

    // Scratch of build_draw_list, kept so a frame allocates nothing once warm: a camera's
    // commands as collected, and the small keys that are sorted instead of the commands.
    struct DrawSortKey {
        int order;
        uint64_t serial;
        int sub;
        uint32_t index;
    };
    mutable std::vector<DrawCommand> draw_items_;
    mutable std::vector<DrawSortKey> draw_keys_;
};

}  // namespace lb
