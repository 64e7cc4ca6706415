#include "engine/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace lb {

// ---- ObjRef ---------------------------------------------------------------------------

ObjRef::ObjRef(const SceneObject* obj) {
    // A null object leaves the id at 0, which no object has since ids start at 1.
    if (obj) {
        scene_ = &obj->scene();
        id_ = obj->id();
    }
}

// Looks the id up each time instead of keeping a pointer. An object marked for destruction still
// resolves until flush_destroyed() frees it. The scene itself must outlive the handle.
SceneObject* ObjRef::get() const { return scene_ ? scene_->resolve(id_) : nullptr; }

// ---- Component ------------------------------------------------------------------------

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

void Component::start(Task task) {
    if (!task.valid()) return;
    unsigned stops = stops_;
    task.resume();
    if (task.done() || stops_ != stops) return;  // it stopped every sequence, itself too
    schedule(task, engine().time().clock);
    tasks_.push_back(std::move(task));
    object_->scene().note_timed(*object_);
}

// A wait counts from `from`: the clock now, or, for a wait that follows a timed wait of the same
// sequence, the moment that one ended. So waits in a row keep to their sum however the frames
// fall (each wait alone would be rounded up to a whole frame, and the rounding would add up).
void Component::schedule(Task& task, double from) {
    auto& p = task.promise();
    const Time& t = engine().time();
    p.suspended_frame = t.frame;
    if (p.wait == Task::promise_type::Wait::Seconds) p.wake_at = from + p.seconds;
}

void Component::invoke_after(double seconds, std::function<void()> fn) {
    const Time& t = engine().time();
    delayed_.push_back({t.clock + seconds, t.frame, std::move(fn)});
    object_->scene().note_timed(*object_);
}

void Component::stop_all_sequences() {
    ++stops_;
    tasks_.clear();
    delayed_.clear();
}

// Resumes the sequences whose wait is over and fires due delayed calls. A sequence or call
// never runs again in the frame in which it was set up.
void Component::run_timers() {
    const Time& t = engine().time();
    constexpr double kEpsilon = 1e-7;  // a wait that ends exactly on a frame ends on that frame
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto& p = tasks_[i].promise();
        if (p.suspended_frame >= t.frame) continue;
        bool due = p.wait == Task::promise_type::Wait::Frame ||
                   (p.wait == Task::promise_type::Wait::Seconds && t.clock + kEpsilon >= p.wake_at);
        if (!due) continue;
        // Resuming may start more tasks (appended to tasks_), so work on a local handle.
        const double woke_from = p.wait == Task::promise_type::Wait::Seconds ? p.wake_at : t.clock;
        Task running = std::move(tasks_[i]);
        running.promise().wait = Task::promise_type::Wait::None;
        unsigned stops = stops_;
        running.resume();
        // A sequence may stop everything on its own component, itself included, while it runs.
        if (stops_ != stops) break;
        if (!running.done()) {
            schedule(running, woke_from);
            tasks_[i] = std::move(running);
        }
    }
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.done(); }),
                 tasks_.end());

    for (size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].set_frame >= t.frame || t.clock + kEpsilon < delayed_[i].wake_at) continue;
        auto fn = std::move(delayed_[i].fn);
        delayed_.erase(delayed_.begin() + long(i));
        --i;
        if (fn) fn();
    }
}

// ---- SceneObject ----------------------------------------------------------------------

SceneObject::SceneObject(Scene& scene, std::string object_name)
    : name_(std::move(object_name)), scene_(scene), generation_(&scene.activity_generation_) {}
SceneObject::~SceneObject() = default;

void SceneObject::set_active(bool shown) {
    if (active_ != shown) scene_.note_activity_change(*this);
    active_ = shown;
}

// Climbs until the first hidden object or the root, then stores the answer under the current
// generation. A shown child of a hidden parent gets false, and active() repeats that without
// climbing until the generation moves.
bool SceneObject::work_out_active() const {
    bool shown = true;
    for (const SceneObject* o = this; o && shown; o = o->parent_) shown = o->active_;
    active_generation_ = scene_.activity_generation_;
    active_cached_ = shown;
    return shown;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->position() + local_ : local_; }
// The inverse of position(): with the parent at x 10, a world x of 12 is stored as 2.
void SceneObject::set_position(Vec3 world) { local_ = parent_ ? world - parent_->position() : world; }
Vec3 SceneObject::euler() const { return parent_ ? parent_->euler() + local_euler_ : local_euler_; }
void SceneObject::set_euler(Vec3 world) { local_euler_ = parent_ ? world - parent_->euler() : world; }

// Takes the world angle but changes the local position, which works because parents add only
// translation. At 90 degrees a distance of 2 adds about (0, 2).
void SceneObject::translate_own_x(float distance) {
    float rad = euler().z * 3.14159265358979f / 180.f;
    local_.x += distance * std::cos(rad);
    local_.y += distance * std::sin(rad);
}

void SceneObject::set_parent(SceneObject* parent) {
    Vec3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    scene_.note_activity_change(*this);
    if (parent_) parent_->children_.push_back(this);
    set_position(world);
}

// Searches each child's whole subtree before its next sibling, so a deep match under the first
// child wins over a direct second child. Objects marked for destruction are found too.
SceneObject* SceneObject::find_child(const std::string& child_name) const {
    for (auto* c : children_) {
        if (c->name == child_name) return c;
        if (auto* deeper = c->find_child(child_name)) return deeper;
    }
    return nullptr;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    ++scene_.attachments_;
    // The first component of an object the list of live ones has already passed over.
    if (components_.size() == 1 && id_ < scene_.live_next_id_) ++scene_.structure_;
    // Components added to a live scene (not by a builder, not to a fresh copy) are created now.
    if (!scene_.building && !ref.created_ &&
        std::find(scene_.pending_create_.begin(), scene_.pending_create_.end(), this) == scene_.pending_create_.end()) {
        ref.created_ = true;
        ++scene_.start_epoch_;
        ref.on_create();
    }
    return ref;
}

// ---- Scene ----------------------------------------------------------------------------

Scene::~Scene() {
    // Components may look at other objects while they are destroyed; drop components first.
    for (auto* o : order_) o->components_.clear();
}

SceneObject& Scene::create(std::string name, SceneObject* parent, Vec3 local_position) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    // Never reused, so a handle to a destroyed object cannot resolve to a later one.
    obj->id_ = next_id_++;
    SceneObject& ref = *obj;
    owned_.emplace(ref.id_, std::move(obj));
    order_.push_back(&ref);
    by_name_[ref.name].push_back(&ref);
    if (parent) {
        // Linked directly, not through set_parent(), so local_position stays relative to the
        // parent and the generation does not move.
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    }
    ref.local_ = local_position;
    if (building) pending_create_.push_back(&ref);
    return ref;
}

SceneObject* Scene::resolve(uint64_t id) const {
    auto it = owned_.find(id);
    return it == owned_.end() ? nullptr : it->second.get();
}

SceneObject* Scene::find(const std::string& name) const {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->pending_destroy_) return o;
    return nullptr;
}

namespace {
void drop_from(std::vector<SceneObject*>& list, SceneObject* obj) {
    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
}
}  // namespace

// obj.name refers to name_, so the old index entry must be removed before the name is assigned.
// The object then goes in by id, not at the end, which keeps find() returning the oldest match.
void Scene::rename(SceneObject& obj, std::string name) {
    auto it = by_name_.find(obj.name);
    if (it != by_name_.end()) {
        drop_from(it->second, &obj);
        if (it->second.empty()) by_name_.erase(it);
    }
    obj.name_ = std::move(name);
    auto& same = by_name_[obj.name];
    same.insert(std::upper_bound(same.begin(), same.end(), &obj,
                                 [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; }),
                &obj);
}

// Objects created since the list was made are appended to it, and destroyed ones leave it at
// the end of the frame. A shown flag or a parent that changed can change only its own object's
// subtree, so those subtrees are looked at again; an object that gets its first component after
// the list passed it over, or more changes than are worth following one by one, make it anew.
const std::vector<SceneObject*>& Scene::live_objects() const {
    size_t from = 0;
    if (live_structure_ != structure_ || activity_overflow_) {
        live_.clear();
        ++live_version_;
        live_structure_ = structure_;
    } else {
        for (SceneObject* root : activity_changes_) relist_subtree(*root);
        from = position_after(live_next_id_ - 1);
    }
    activity_changes_.clear();
    activity_overflow_ = false;
    for (size_t i = from; i < order_.size(); ++i) {
        SceneObject* o = order_[i];
        if (!o->components_.empty() && !o->pending_destroy_ && o->active()) live_.push_back(o);
    }
    live_next_id_ = next_id_;
    return live_;
}

void Scene::note_activity_change(SceneObject& obj) {
    ++activity_generation_;
    ++start_epoch_;
    if (activity_overflow_) return;
    if (activity_changes_.size() >= kMaxActivityChanges) {
        activity_overflow_ = true;
        activity_changes_.clear();
        return;
    }
    activity_changes_.push_back(&obj);
}

// Puts each object of the subtree the list has passed over in the list or takes it out, as it
// now is (live_ is in id order).
void Scene::relist_subtree(SceneObject& root) const {
    if (root.id_ < live_next_id_) {
        const bool live = !root.components_.empty() && !root.pending_destroy_ && root.active();
        auto at = std::lower_bound(live_.begin(), live_.end(), root.id_,
                                   [](const SceneObject* o, uint64_t id) { return o->id_ < id; });
        const bool listed = at != live_.end() && *at == &root;
        if (live != listed) ++live_version_;
        if (live && !listed)
            live_.insert(at, &root);
        else if (!live && listed)
            live_.erase(at);
    }
    for (SceneObject* child : root.children_) relist_subtree(*child);
}

// Needs order_ sorted by id, but not the id itself to be present: with ids 2, 5 and 9, both 5 and
// 6 give position 2.
size_t Scene::position_after(uint64_t id) const {
    return size_t(std::upper_bound(order_.begin(), order_.end(), id,
                                   [](uint64_t value, const SceneObject* o) { return value < o->id_; }) -
                  order_.begin());
}

// Makes just this subtree work out its shown state again. Raising the scene's generation instead
// would also make the live list anew.
void Scene::forget_shown_in_hierarchy(SceneObject& root) {
    root.active_generation_ = 0;  // never a generation of the scene's
    for (auto* child : root.children_) forget_shown_in_hierarchy(*child);
}

// The flag prevents duplicates without a search. An old object can get a timer at any time, so it
// is inserted by id.
void Scene::note_timed(SceneObject& obj) {
    if (obj.timed_) return;
    obj.timed_ = true;
    timed_.insert(std::upper_bound(timed_.begin(), timed_.end(), &obj,
                                   [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; }),
                  &obj);
}

void Scene::forget_untimed() {
    std::erase_if(timed_, [](SceneObject* o) {
        for (auto& c : o->components_)
            if (c->has_timers()) return false;
        // Cleared along with the removal, or note_timed() would never list the object again.
        o->timed_ = false;
        return true;
    });
}

std::vector<SceneObject*> Scene::find_all_with_tag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto* o : order_)
        if (!o->pending_destroy_ && o->tag == tag && o->active()) out.push_back(o);
    return out;
}

SceneObject& Scene::clone_tree(const SceneObject& src, SceneObject* parent) {
    SceneObject& copy = create(src.name, parent, src.local_);
    copy.tag = src.tag;
    copy.active_ = src.active_;
    copy.local_euler_ = src.local_euler_;
    copy.scale = src.scale;
    // Queued before its components are attached, so attach() holds their on_create() back until
    // the whole tree exists. During building create() has queued it already; created_ makes the
    // second visit harmless.
    pending_create_.push_back(&copy);
    for (auto& c : src.components_) copy.attach(c->clone());
    for (auto* child : src.children_) clone_tree(*child, &copy);
    return copy;
}

SceneObject& Scene::spawn(const SceneObject& templ, Vec3 position, SceneObject* parent) {
    // Entries before this index belong to an outer operation and stay queued.
    size_t first_new = pending_create_.size();
    SceneObject& copy = clone_tree(templ, parent);
    copy.active_ = true;
    forget_shown_in_hierarchy(copy);  // only the copy's own objects can have changed
    // Converts the world position using the given parent, replacing the template's local position
    // copied before.
    copy.set_position(position);
    copy.local_euler_ = {};
    if (!building) {
        // Creation steps of the whole copy, in tree order, once every part of it exists.
        std::vector<SceneObject*> fresh(pending_create_.begin() + long(first_new), pending_create_.end());
        // Off the queue before creation runs, so components that these steps add to the copy are
        // created at once.
        pending_create_.resize(first_new);
        run_creation(fresh);
    }
    return copy;
}

// Components may add components while they are created: index, not iterator.
void Scene::run_creation(const std::vector<SceneObject*>& fresh) {
    for (auto* o : fresh)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            auto& c = o->components_[i];
            if (!c->created_) {
                c->created_ = true;
                ++start_epoch_;
                c->on_create();
            }
        }
}

void Scene::create_components_of_new_objects() {
    auto fresh = std::move(pending_create_);
    pending_create_.clear();
    run_creation(fresh);
}

void Scene::destroy(SceneObject& obj) {
    if (obj.pending_destroy_) return;
    obj.pending_destroy_ = true;  // the live list may keep it: every pass checks
    doomed_.push_back(&obj);
    for (auto* c : obj.children_) destroy(*c);
}

void Scene::destroy_after(SceneObject& obj, double seconds) {
    // Kept by id, so the object may go sooner by other means; the entry then resolves to null and
    // is dropped.
    timed_destroys_.push_back({obj.id(), engine_.time().clock + seconds});
}

void Scene::run_timed_destroys(double clock) {
    for (size_t i = 0; i < timed_destroys_.size();) {
        if (clock + 1e-7 >= timed_destroys_[i].at) {
            if (auto* o = resolve(timed_destroys_[i].id)) destroy(*o);
            timed_destroys_.erase(timed_destroys_.begin() + long(i));
        } else {
            ++i;
        }
    }
}

void Scene::remove_now(SceneObject* obj) {
    if (obj->parent_ && !obj->parent_->pending_destroy_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    }
    // A child that survives its parent (kept across a load) becomes a root where it stands.
    for (auto* child : obj->children_)
        if (!child->pending_destroy_) {
            Vec3 world = child->position(), euler = child->euler();
            child->parent_ = nullptr;
            note_activity_change(*child);
            child->local_ = world;
            child->local_euler_ = euler;
        }
    obj->components_.clear();
}

void Scene::flush_destroyed() {
    if (doomed_.empty()) return;
    // In creation order, as the objects stand in order_ (ids grow with creation).
    std::vector<SceneObject*> doomed = std::move(doomed_);
    doomed_.clear();
    std::sort(doomed.begin(), doomed.end(), [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; });
    ++start_epoch_;
    // Components first (they may still look at their neighbours), then the objects.
    for (auto* o : doomed) remove_now(o);
    // order_ and doomed are both in id order: one pass takes the doomed out without looking
    // into any object.
    auto next = doomed.begin();
    std::erase_if(order_, [&](SceneObject* o) {
        if (next == doomed.end() || *next != o) return false;
        ++next;
        return true;
    });
    std::erase_if(timed_, [](SceneObject* o) { return o->pending_destroy_; });
    if (std::erase_if(live_, [](SceneObject* o) { return o->pending_destroy_; }) > 0) ++live_version_;
    std::erase_if(activity_changes_, [](SceneObject* o) { return o->pending_destroy_; });
    for (auto* o : doomed) {
        auto it = by_name_.find(o->name);
        drop_from(it->second, o);
        if (it->second.empty()) by_name_.erase(it);
    }
    for (auto* o : doomed) owned_.erase(o->id_);
}

void Scene::destroy_all_but_kept() {
    for (auto* o : order_) {
        bool kept = false;
        for (SceneObject* p = o; p; p = p->parent_)
            if (p->keep_across_loads) kept = true;
        if (!kept && !o->pending_destroy_) {
            o->pending_destroy_ = true;
            doomed_.push_back(o);
        }
    }
    flush_destroyed();
    // Objects that stay keep their timed destroys.
    std::erase_if(timed_destroys_, [this](const TimedDestroy& t) { return !resolve(t.id); });
}

}  // namespace lb
