#pragma once

#include <cstddef>
#include <type_traits>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class Component;

// A component seen through an interface that is not an engine object (a listener, a pointer
// handler). Keeps the component alive like a Ref and tests as none once it is destroyed, so
// it can be kept across frames.
template <class I>
class InterfaceRef {
public:
    using ElementType = I;

    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(Ref<Component> component, I* view) : component_(std::move(component)), view_(view) {}

    bool IsAlive() const { return component_.IsAlive(); }
    explicit operator bool() const { return IsAlive(); }

    I* operator->() const {
        if (view_ == nullptr) throw NullReferenceError("the reference holds no object");
        return view_;
    }
    I& operator*() const { return *operator->(); }
    // The interface while the component is alive, else nullptr; valid only for the current call.
    I* Get() const { return IsAlive() ? view_ : nullptr; }
    const Ref<Component>& GetComponent() const { return component_; }

    friend bool operator==(const InterfaceRef& a, std::nullptr_t) { return !a.IsAlive(); }
    bool operator==(const InterfaceRef& other) const { return component_ == other.component_; }

private:
    Ref<Component> component_;
    I* view_ = nullptr;
};

// What a component lookup answers for T: a Ref for engine types, an InterfaceRef otherwise.
template <class T>
using ComponentRef = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, InterfaceRef<T>>;

}  // namespace Ostrel
