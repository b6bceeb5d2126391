#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Object.h"

namespace Ostrel {

// Handle to an engine object. Keeps the memory alive and tests false (and equal to
// nullptr) once the object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> object) : object_(std::move(object)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : object_(other.Shared()) {}

    // Reference to an object from inside its own member function.
    static Ref From(T* object) {
        if (object == nullptr) return {};
        return Ref(std::static_pointer_cast<T>(object->shared_from_this()));
    }
    static Ref From(T& object) { return From(&object); }

    bool IsAlive() const { return object_ && !object_->IsDestroyed(); }
    explicit operator bool() const { return IsAlive(); }

    T* operator->() const {
        if (!object_) throw NullReferenceError("the reference holds no object");
        return object_.get();
    }
    T& operator*() const { return *operator->(); }

    // The object while alive, else nullptr; valid only for the current call.
    T* Get() const { return IsAlive() ? object_.get() : nullptr; }
    // The object even when destroyed (its memory is still valid).
    T* Raw() const { return object_.get(); }
    const std::shared_ptr<T>& Shared() const { return object_; }
    void Reset() { object_.reset(); }

    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        // Two references to destroyed objects are both none, and so equal.
        if (!IsAlive() && !other.IsAlive()) return true;
        return static_cast<const Object*>(object_.get()) == static_cast<const Object*>(other.Raw());
    }

private:
    std::shared_ptr<T> object_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(std::dynamic_pointer_cast<T>(ref.Shared()));
}

}  // namespace Ostrel

template <class T>
struct std::hash<Ostrel::Ref<T>> {
    std::size_t operator()(const Ostrel::Ref<T>& ref) const noexcept {
        return std::hash<const Ostrel::Object*>{}(ref.Raw());
    }
};
