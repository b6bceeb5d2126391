#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ostrel/platform/engine/TypeInfo.h"

namespace Ostrel {

class FieldVisitor;

// Root of every engine object: scene objects, components, scenes and assets.
// Held through Ref<T>; once destroyed it tests as none while its memory stays valid.
class Object : public std::enable_shared_from_this<Object> {
public:
    using Base = void;
    using DeclaredType = Object;

    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const TypeInfo& GetType() const { return TypeOf<Object>(); }
    // Lists the public fields once, for templates, instantiation and teardown.
    virtual void Reflect(FieldVisitor&) {}
    // Which per-frame callbacks the dynamic type overrides (OSTREL_OBJECT fills it in).
    virtual unsigned FrameCallbacks() const { return 0; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool IsDestroyed() const { return destroyed_; }
    std::uint64_t InstanceId() const { return instanceId_; }
    // Text form used in log lines: "name (Type)".
    virtual std::string ToString() const;

protected:
    // Marks the object destroyed; derived types tear down their engine links.
    virtual void DestroyNow();

private:
    friend class ObjectLifetime;
    std::string name_;
    std::uint64_t instanceId_;
    bool destroyed_ = false;
    bool destroyPending_ = false;
};

}  // namespace Ostrel
