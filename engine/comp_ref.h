// A handle to a component on a scene object that may be destroyed.
//
// Components keep their partners as CompRef<T> rather than raw pointers: the handle holds the
// partner's object handle and looks the component up each time it is used, so a partner that
// was destroyed (or a scene that was reloaded) reads as null instead of a dangling pointer.
#pragma once
#include <string>

#include "engine/scene.h"

namespace lb {

template <class T>
class CompRef {
public:
    CompRef() = default;
    CompRef(const T* component) : obj_(component ? &component->object() : nullptr) {}  // NOLINT: implicit by design
    explicit CompRef(ObjRef obj) : obj_(obj) {}

    T* get() const {
        auto* o = obj_.get();
        return o ? o->template get<T>() : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }  // only on a handle known to be live
    explicit operator bool() const { return get() != nullptr; }
    const ObjRef& object() const { return obj_; }

private:
    ObjRef obj_;
};

// The component T on the object named `name` (shown or hidden), as a handle; null when either
// is missing.
template <class T>
CompRef<T> find_component(const Scene& scene, const std::string& name) {
    auto* o = scene.find(name);
    return o && o->template get<T>() ? CompRef<T>(ObjRef(o)) : CompRef<T>();
}

}  // namespace lb
