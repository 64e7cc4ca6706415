// The scene graph: objects with names, tags, shown flags, positions and components.
//
// A Scene holds every live object of the app: those of the loaded scene and those kept across
// loads. Objects are created by scene builders (scenes/) or spawned from templates at run time;
// they are destroyed only at the end of a frame, so iterating the scene during a tick is always
// safe. Components find each other by object name and hold ObjRefs, which know whether their
// object still exists. The Engine (engine/engine.h) drives the lifecycle:
//   creation (on_create) of every component of a new scene -> scene start (on_start, before the
//   component's first tick) -> tick -> sequences and delayed calls -> late_tick -> destroys ->
//   scene load.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/task.h"

namespace lb {

class Engine;
class Scene;
class SceneObject;

// A handle to a scene object that may be destroyed: get() is null once it is gone.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(const SceneObject* obj);  // NOLINT: a plain object converts to its handle
    SceneObject* get() const;
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }  // only on a handle known to be live
    explicit operator bool() const { return get() != nullptr; }
    uint64_t id() const { return id_; }
    friend bool operator==(const ObjRef& a, const ObjRef& b) { return a.id_ == b.id_; }

private:
    Scene* scene_ = nullptr;
    uint64_t id_ = 0;
};

class Component {
public:
    Component() = default;
    // Copies (template spawns) take the settings, never the running state.
    Component(const Component& other) : start_order(other.start_order), enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void on_create() {}
    virtual void on_start() {}
    // A class that does not override these is found out at its first call and not called again
    // (most components of a scene have nothing to do every frame).
    virtual void tick() { ticks_ = false; }
    virtual void late_tick() { late_ticks_ = false; }
    virtual std::unique_ptr<Component> clone() const = 0;

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;

    // Runs `task` up to its first wait and keeps it until it ends or this component goes.
    void start(Task task);
    // Calls `fn` after `seconds` of scaled time (a delayed call).
    void invoke_after(double seconds, std::function<void()> fn);
    void stop_all_sequences();
    bool has_sequences() const { return !tasks_.empty(); }
    bool has_timers() const { return !tasks_.empty() || !delayed_.empty(); }

    // Among components starting in the same frame, lower values start first.
    int start_order = 0;
    bool enabled = true;

    // Which class this component is (see ComponentOf); what SceneObject::get<T> compares.
    const void* type_key() const { return type_key_; }

protected:
    const void* type_key_ = nullptr;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    struct Delayed {
        double wake_at;
        long long set_frame;
        std::function<void()> fn;
    };
    void schedule(Task& task, double from);
    void run_timers();

    SceneObject* object_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool ticks_ = true, late_ticks_ = true;
    std::vector<Task> tasks_;
    std::vector<Delayed> delayed_;
    unsigned stops_ = 0;  // counts stop_all_sequences(), so a running sequence sees its own stop
};

// One address per component class.
template <class T>
inline constexpr char component_type_key = 0;

// Every component class T derives from ComponentOf<T>: it adds clone() and stamps the object
// with T's key, so finding a component is a pointer comparison, not a chain of dynamic_casts.
template <class T>
class ComponentOf : public Component {
public:
    ComponentOf() { type_key_ = &component_type_key<T>; }
    ComponentOf(const ComponentOf& other) : Component(other) { type_key_ = &component_type_key<T>; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

private:
    std::string name_;

public:
    // Given at creation; the scene keeps an index by it (Scene::find), so it changes only
    // through Scene::rename.
    const std::string& name = name_;
    std::string tag = "Untagged";

    // Shown flag. An object is shown in the hierarchy only when it and every parent are shown.
    bool active_self() const { return active_; }
    // In the hierarchy. Asked for every object every frame, so the walk up the parents is done
    // once per change of any shown flag or parent (the scene's activity generation).
    bool active() const { return active_generation_ == *generation_ ? active_cached_ : work_out_active(); }
    void set_active(bool shown);

    // Positions: world values are derived from the parent chain (translation only; a parent's
    // rotation does not carry its children, which the game never needs).
    Vec3 position() const;
    void set_position(Vec3 world);
    Vec3 local_position() const { return local_; }
    void set_local_position(Vec3 p) { local_ = p; }
    Vec3 euler() const;  // world Euler angles in degrees
    Vec3 local_euler() const { return local_euler_; }
    void set_local_euler(Vec3 e) { local_euler_ = e; }
    void set_euler(Vec3 world);
    // Moves the object along its own x axis (rotated by its z angle).
    void translate_own_x(float distance);
    Vec3 scale{1, 1, 1};

    // Animation offsets written by an Animator and read by the drawing: the object's look
    // moves with them, its position does not.
    float anim_scale = 1;
    float anim_rotation = 0;
    Vec3 anim_offset;
    float anim_alpha = 1;

    SceneObject* parent() const { return parent_; }
    void set_parent(SceneObject* parent);
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    SceneObject* first_child() const { return child(0); }
    // A descendant by name, searched depth first.
    SceneObject* find_child(const std::string& child_name) const;

    // The first component of class T (exactly T: component classes are not derived further).
    template <class T>
    T* get() const {
        static_assert(std::is_base_of_v<ComponentOf<T>, T>, "components derive from ComponentOf<themselves>");
        for (auto& c : components_)
            if (c->type_key() == &component_type_key<T>) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& add_component(std::unique_ptr<Component> component) { return attach(std::move(component)); }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return scene_; }
    uint64_t id() const { return id_; }
    bool destroyed() const { return pending_destroy_; }
    bool keep_across_loads = false;
    // Order of creation in the scene; the tie-breaker of drawing and ticking.
    uint64_t serial() const { return id_; }

private:
    friend class Scene;
    friend class Engine;
    Component& attach(std::unique_ptr<Component> component);

    Scene& scene_;
    uint64_t id_ = 0;
    bool active_ = true;
    bool pending_destroy_ = false;
    bool timed_ = false;  // on the scene's list of objects whose components have timers
    bool work_out_active() const;
    // active() as of the scene's activity generation it was worked out in.
    const uint64_t* generation_;  // the scene's
    mutable uint64_t active_generation_ = 0;
    mutable bool active_cached_ = false;
    Vec3 local_;
    Vec3 local_euler_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return engine_; }

    // A new object (in a builder, or at run time). Its components are created (on_create) by
    // the engine once the builder returns, or at once when added to a live scene.
    SceneObject& create(std::string name, SceneObject* parent = nullptr, Vec3 local_position = {});

    SceneObject* find(const std::string& name) const;  // shown or hidden, first by creation order
    void rename(SceneObject& obj, std::string name);
    std::vector<SceneObject*> find_all_with_tag(const std::string& tag) const;  // shown only

    // Copies a template (components and children) to a world position; the copy is shown and its
    // components' creation steps run at once; their scene starts come before their first tick.
    SceneObject& spawn(const SceneObject& templ, Vec3 position, SceneObject* parent = nullptr);
    // Marks an object (and its children) for destruction at the end of this frame.
    void destroy(SceneObject& obj);
    void destroy_after(SceneObject& obj, double seconds);

    // Every live object in creation order; objects created during iteration are appended.
    const std::vector<SceneObject*>& objects() const { return order_; }
    SceneObject* resolve(uint64_t id) const;
    size_t size() const { return order_.size(); }

    // Engine-side operations.
    // The objects shown and not destroyed that have components, as of now, in creation order
    // (destroyed ones may linger until the end of the frame: check): what the frame's passes
    // visit. Still exact during a pass for as long as activity_generation() stays as it was when
    // the list was asked for; its items keep their places while live_version() stays.
    const std::vector<SceneObject*>& live_objects() const;
    // The position in objects() of the first object created after the one numbered `id`.
    size_t position_after(uint64_t id) const;
    uint64_t activity_generation() const { return activity_generation_; }
    // Changes whenever the live list changes other than by objects appended at its end.
    uint64_t live_version() const { return live_version_; }
    // Changes whenever a component is attached to an object.
    uint64_t attachments() const { return attachments_; }
    // The objects with a component that has sequences or delayed calls (or had them since the
    // last forget_untimed()), in creation order.
    const std::vector<SceneObject*>& timed_objects() const { return timed_; }
    void forget_untimed();
    // Changes whenever a component may have become due to start other than by being enabled:
    // one is created, an object is shown or moved, objects are destroyed.
    uint64_t start_epoch() const { return start_epoch_; }
    void flush_destroyed();
    void destroy_all_but_kept();
    bool building = false;
    void create_components_of_new_objects();
    void run_timed_destroys(double clock);

private:
    friend class SceneObject;
    friend class Component;
    SceneObject& clone_tree(const SceneObject& src, SceneObject* parent);
    void run_creation(const std::vector<SceneObject*>& fresh);
    void remove_now(SceneObject* obj);
    void note_timed(SceneObject& obj);
    void forget_shown_in_hierarchy(SceneObject& root);
    void note_activity_change(SceneObject& obj);
    void relist_subtree(SceneObject& root) const;

    Engine& engine_;
    uint64_t next_id_ = 1;
    // Changes whenever a shown flag or a parent changes: what SceneObject::active() caches by.
    uint64_t activity_generation_ = 1;
    std::unordered_map<uint64_t, std::unique_ptr<SceneObject>> owned_;
    std::vector<SceneObject*> order_;
    std::vector<SceneObject*> pending_create_;
    struct TimedDestroy {
        uint64_t id;
        double at;
    };
    std::vector<TimedDestroy> timed_destroys_;
    std::unordered_map<std::string, std::vector<SceneObject*>> by_name_;  // each in creation order
    std::vector<SceneObject*> timed_;                                     // by id, as order_ is
    // The list of live objects, brought up to date when asked for.
    mutable std::vector<SceneObject*> live_;
    mutable uint64_t live_next_id_ = 1;  // live_ has looked at the objects numbered below it
    mutable uint64_t live_structure_ = 0;
    mutable uint64_t live_version_ = 0;
    // Objects whose shown flag or parent changed since the list was brought up to date.
    static constexpr size_t kMaxActivityChanges = 64;
    mutable std::vector<SceneObject*> activity_changes_;
    mutable bool activity_overflow_ = false;
    std::vector<SceneObject*> doomed_;
    uint64_t start_epoch_ = 1;  // marked for destruction this frame, in marking order
    uint64_t structure_ = 1;    // changes when an object live_ has passed over gets its first component
    uint64_t attachments_ = 0;  // components attached, ever
};

}  // namespace lb
