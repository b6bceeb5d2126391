#include "ostrel/platform/engine/Lifetime.h"

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {

void Destroy(const Ref<Object>& object) {
    Object* o = object.Get();
    if (o == nullptr || ObjectLifetime::IsDestroyPending(*o)) return;
    ObjectLifetime::QueueDestroy(object);
}

void DestroyImmediate(const Ref<Object>& object) {
    if (Object* o = object.Get()) ObjectLifetime::DestroyNow(*o);
}

namespace {

class ReferenceReleaser final : public FieldVisitor {
public:
    void VisitValue(const char*, ValueField) override {}
    void VisitReference(const char*, ReferenceField field) override { field.set(field.target, nullptr); }
    void VisitList(const char*, ListField field) override { field.resize(field.target, 0); }
};

}  // namespace

void ObjectLifetime::ReleaseReferences(Object& o) {
    ReferenceReleaser releaser;
    o.Reflect(releaser);
}

}  // namespace Ostrel
