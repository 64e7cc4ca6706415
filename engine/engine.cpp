#include "engine/engine.h"

#include <algorithm>

#include "engine/ui_layout.h"

namespace lb {

Engine::Engine(EngineDesc desc)
    : random_(desc.seed),
      cosmetic_(desc.seed ^ 0x9e3779b97f4a7c15ULL),
      audio_(44100, desc.worker_threads, desc.audible),
      prefs_(desc.prefs),
      screen_w_(desc.screen_w),
      screen_h_(desc.screen_h),
      language_(std::move(desc.system_language)) {
    if (!prefs_) {
        own_prefs_ = std::make_unique<MemoryPreferenceStore>();
        prefs_ = own_prefs_.get();
    }
    scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() { scene_.reset(); }

void Engine::set_screen_size(int w, int h) {
    if (w == screen_w_ && h == screen_h_) return;
    screen_w_ = w;
    screen_h_ = h;
    for (auto& fn : resize_listeners_) fn();
}

void Engine::register_scene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::load_scene_now(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        log_.line("no scene named " + name);
        return false;
    }
    for (auto& fn : loading_listeners_) fn(name);
    scene_->destroy_all_but_kept();
    resize_listeners_.clear();
    // A pause belongs to the screen that set it: however that screen is left (quit, replay,
    // any load), the next one starts at normal speed.
    time_.time_scale = 1;
    current_scene_ = name;
    ++scenes_loaded_;
    scene_->building = true;
    it->second(*scene_);
    scene_->building = false;
    // Every component of the new scene is created before any of them starts.
    scene_->create_components_of_new_objects();
    for (auto& fn : scene_listeners_) fn(name);
    return true;
}

// Scene starts due this frame, in start_order, then creation order. A start may spawn
// objects; those start in the next frame, before their first tick. Nothing new can be due while
// the scene's start epoch stands, unless a component that waited disabled has been enabled:
// then the live objects are looked through again.
void Engine::run_starts() {
    const uint64_t epoch = scene_->start_epoch();
    if (epoch == starts_seen_epoch_ &&
        std::none_of(waiting_disabled_.begin(), waiting_disabled_.end(), [](const Component* c) { return c->enabled; }))
        return;
    starts_seen_epoch_ = epoch;
    std::vector<Component*>& due = due_starts_;
    due.clear();
    waiting_disabled_.clear();
    for (SceneObject* o : scene_->live_objects())
        for (auto& c : o->components())
            if (c->created_ && !c->started_) (c->enabled ? due : waiting_disabled_).push_back(c.get());
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(),
                     [](Component* a, Component* b) { return a->start_order < b->start_order; });
    for (auto* c : due) {
        if (c->started_) continue;
        c->started_ = true;
        c->on_start();
    }
}

// A touch that begins on a shown widget taking touches belongs to the UI. The topmost widget
// under it wins; if that is a button, it is pressed now. The back key goes to the topmost widget
// that answers it, if any, and then reads as not pressed.
void Engine::dispatch_ui_touches() {
    for (auto& touch : input_.touches) {
        if (touch.phase != TouchPhase::Began) continue;
        SceneObject* top = top_widget_at(*scene_, screen_w_, screen_h_, touch.position);
        if (!top) continue;
        touch.over_ui = true;
        touch.ui_widget = ObjRef(top).id();
        if (auto* btn = top->get<UIButton>(); btn && btn->interactable && btn->on_click) {
            ++btn->presses;
            auto fn = btn->on_click;  // the handler may destroy the button
            fn();
        }
    }
    if (!input_.back_pressed) return;
    UIButton* top = nullptr;
    for_each_widget(*scene_, screen_w_, screen_h_, [&](SceneObject& o, const UILayout&) {
        if (auto* btn = o.get<UIButton>(); btn && btn->on_back) top = btn;
    });
    if (!top) return;
    input_.back_pressed = false;
    auto fn = top->on_back;  // the handler may destroy the widget
    fn();
}

void Engine::step(const InputFrame& input, double real_seconds) {
    time_.advance(real_seconds);
    input_ = input;
    dispatch_ui_touches();
    main_queue_.run();
    run_starts();

    // Objects spawned during a pass join the next frame's (their components have not started);
    // hidden or destroyed ones sit out. The pass visits the scene's list of live objects in
    // creation order; once a component shows or hides anything the list is brought up to date
    // and the pass goes on after the object it visited last, so every object is visited as it
    // stands when its turn comes.
    auto each_live = [this](void (Component::*phase)(), bool Component::*does_it) {
        auto visit = [&](SceneObject* o) {
            auto& comps = o->components();
            // Shown and alive, checked again after every component that ran (it may hide or
            // destroy its own object).
            bool live = !comps.empty() && !o->destroyed() && o->active();
            for (size_t k = 0; live && k < comps.size(); ++k) {
                Component* c = comps[k].get();
                if (!c->started_ || !c->enabled || !(c->*does_it)) continue;
                (c->*phase)();
                live = !o->destroyed() && o->active();
            }
        };
        const std::vector<SceneObject*>* live = &scene_->live_objects();
        uint64_t generation = scene_->activity_generation(), version = scene_->live_version();
        uint64_t last_id = 0;  // of the last object visited
        for (size_t j = 0;; ++j) {
            if (scene_->activity_generation() != generation || scene_->live_version() != version) {
                live = &scene_->live_objects();
                generation = scene_->activity_generation();
                version = scene_->live_version();
                j = size_t(std::upper_bound(live->begin(), live->end(), last_id,
                                            [](uint64_t id, const SceneObject* o) { return id < o->id(); }) -
                           live->begin());
            }
            if (j >= live->size()) break;
            SceneObject* o = (*live)[j];
            last_id = o->id();
            visit(o);
        }
    };
    each_live(&Component::tick, &Component::ticks_);
    // Sequences and delayed calls, of shown and hidden objects alike. One set up in this pass
    // never runs in it, so the list as it stands now is every object that has one due.
    timed_scratch_ = scene_->timed_objects();
    for (SceneObject* o : timed_scratch_) {
        if (o->destroyed()) continue;  // its sequences end with it at the end of the frame
        auto& comps = o->components();
        for (size_t k = 0; k < comps.size(); ++k)
            if (comps[k]->created_ && comps[k]->has_timers()) comps[k]->run_timers();
    }
    scene_->forget_untimed();
    each_live(&Component::late_tick, &Component::late_ticks_);
    scene_->run_timed_destroys(time_.clock);
    scene_->flush_destroyed();
    if (!pending_scene_.empty()) {
        std::string name = std::move(pending_scene_);
        pending_scene_.clear();
        load_scene_now(name);
    }
}

}  // namespace lb
