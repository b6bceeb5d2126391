/*
 * Copies a scene object's hierarchy in two passes. The first creates the new objects and
 * components, skipping destroyed ones, and records each source with its copy in a map and a pair
 * list. The second reflects both sides of each pair, writing the source's fields into the copy and
 * redirecting references through the map. Fields must wait for the first pass, because a reference
 * may point to a part that is created later. The finished root is then placed under its parent or
 * in the active scene.
 */
#include <variant>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/detail/CopyMap.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {

namespace {

// Records the field slots of one object, in Reflect order.
class FieldCollector final : public FieldVisitor {
public:
    using Slot = std::variant<ValueField, ReferenceField, ListField>;
    // Slots refer to the fields of the visited object and do not hold their values, so they are
    // usable only while that object lives.
    std::vector<Slot> slots;

    void VisitValue(const char*, ValueField field) override { slots.emplace_back(field); }
    void VisitReference(const char*, ReferenceField field) override { slots.emplace_back(field); }
    void VisitList(const char*, ListField field) override { slots.emplace_back(field); }
};

// Writes recorded source slots into the same fields of a copy, remapping references.
class FieldCopier final : public FieldVisitor {
public:
    FieldCopier(const std::vector<FieldCollector::Slot>& source, const Detail::CopyMap& remap)
        : source_(source), remap_(remap) {}

    // Slots are matched by position and the field name is ignored, so source and copy must reflect
    // the same kinds of fields in the same order. An extra field throws from at(), a different
    // kind from std::get.
    void VisitValue(const char*, ValueField field) override {
        const auto& from = std::get<ValueField>(source_.at(next_++));
        std::visit(
            [&](auto dst) {
                using P = decltype(dst);
                const P src = std::get<P>(from);
                // An enum field is reached through its get and set functions, any other value
                // through a typed pointer.
                if constexpr (std::is_same_v<P, EnumField>) {
                    dst.set(dst.target, src.get(src.target));
                } else {
                    *dst = *src;
                }
            },
            field);
    }

    void VisitReference(const char*, ReferenceField field) override {
        const auto& from = std::get<ReferenceField>(source_.at(next_++));
        std::shared_ptr<Object> value = from.get(from.target);
        if (value) {
            // A reference to a part of the copied hierarchy is swapped for that part's copy. One
            // to something outside it, such as a shared material, is not in the map and keeps its
            // target.
            if (Object* const copy = remap_.Find(value.get())) value = copy->shared_from_this();
        }
        field.set(field.target, value);
    }

    void VisitList(const char*, ListField field) override {
        const auto& from = std::get<ListField>(source_.at(next_++));
        const std::size_t count = from.size(from.target);
        // The copy's list takes the source's length first, so that element i exists when it is
        // visited. Each element gets its own collector and copier, whose positions start at 0
        // again.
        field.resize(field.target, count);
        for (std::size_t i = 0; i < count; ++i) {
            FieldCollector element;
            from.visitElement(from.target, i, element);
            FieldCopier copier(element.slots, remap_);
            field.visitElement(field.target, i, copier);
        }
    }

private:
    const std::vector<FieldCollector::Slot>& source_;
    const Detail::CopyMap& remap_;
    std::size_t next_ = 0;
};

}  // namespace

// Builds the copy of a hierarchy in template space, then places it.
class Instantiator {
public:
    Ref<SceneObject> Copy(const SceneObject& original, Transform* parent) {
        // Sized once: growing the map through a wide hierarchy rehashed it over and over.
        const std::size_t count = CountParts(original);
        remap_.Reserve(count);
        pairs_.reserve(count);
        SceneObject& root = CopyTree(original, nullptr);
        for (const auto& [source, copy] : pairs_) CopyFields(*source, *copy);
        Transform& rootTransform = *root.transform_;
        if (parent != nullptr) {
            // The parent pointer and the parent's child list describe the same link and must
            // change together.
            rootTransform.parent_ = parent;
            parent->children_.push_back(&rootTransform);
            SceneGraph::MoveToScene(root, parent->owner_->scene_);
        } else {
            SceneGraph::RemoveRoot(root);
            SceneGraph::AddRoot(root, Player::Current().activeScene_);
        }
        // Comes last, once the copied fields and the final parent are in place.
        root.RefreshActive();
        return Ref<SceneObject>::From(root);
    }

    // Answers the copy made for source, so it is useful only after Copy; null when source was not
    // part of the copied hierarchy.
    std::shared_ptr<Object> Mapped(const Object& source) const {
        Object* const copy = remap_.Find(&source);
        return copy == nullptr ? nullptr : copy->shared_from_this();
    }

private:
    // Objects and components of the subtree, by iteration: a hierarchy of any depth fits the stack.
    static std::size_t CountParts(const SceneObject& root) {
        std::size_t count = 0;
        std::vector<const SceneObject*> todo{&root};
        while (!todo.empty()) {
            const SceneObject& object = *todo.back();
            todo.pop_back();
            // The transform is among the components, so an object with a transform and two more
            // parts counts as 4. Destroyed components are counted too, though CopyTree skips them:
            // the sum is room to reserve, not an exact number.
            count += 1 + object.components_.size();
            for (const Transform* child : object.transform_->children_) {
                if (!child->IsDestroyed()) todo.push_back(child->owner_);
            }
        }
        return count;
    }

    SceneObject& CopyTree(const SceneObject& source, Transform* parent) {
        // The copy needs the same kind of transform as the source, since their fields are matched
        // by position.
        const bool ui = dynamic_cast<const RectTransform*>(source.transform_) != nullptr;
        Ref<SceneObject> copy = SceneGraph::NewObject(source.Name(), ui, SceneObject::Space::Template);
        SceneObject& object = *copy;
        remap_.Insert(&source, &object);
        // The const is cast away because the pair list feeds Reflect, which takes a non-const
        // object; the source's fields are only read.
        pairs_.emplace_back(const_cast<SceneObject*>(&source), &object);
        // The new object already has its transform, so the two are paired here and the loop below
        // passes over the source's transform.
        remap_.Insert(source.transform_, object.transform_);
        pairs_.emplace_back(source.transform_, object.transform_);
        for (const auto& component : source.components_) {
            if (component.get() == source.transform_ || component->IsDestroyed()) continue;
            const TypeInfo& type = component->GetType();
            if (!type.CanCreate()) {
                throw TypeError("cannot instantiate component type '" + type.fullName + "': " + type.WhyNotCreatable());
            }
            auto made = std::dynamic_pointer_cast<Component>(type.factory());
            made->enabled_ = component->enabled_;
            made->owner_ = &object;
            object.components_.push_back(made);
            remap_.Insert(component.get(), made.get());
            pairs_.emplace_back(component.get(), made.get());
        }
        // A nested copy leaves the root list to hang under its copied parent. The top one comes
        // with no parent and is placed by Copy.
        if (parent != nullptr) {
            SceneGraph::RemoveRoot(object);
            object.transform_->parent_ = parent;
            parent->children_.push_back(object.transform_);
        }
        object.transform_->children_.reserve(source.transform_->children_.size());
        for (const Transform* child : source.transform_->children_) {
            if (!child->IsDestroyed()) CopyTree(*child->owner_, object.transform_);
        }
        return object;
    }

    // The shared collector holds one source at a time, so the copy must be written before the next
    // pair clears the slots.
    void CopyFields(Object& source, Object& copy) {
        collector_.slots.clear();
        source.Reflect(collector_);
        FieldCopier copier(collector_.slots, remap_);
        copy.Reflect(copier);
    }

    // The copies are the player's; the map only finds them.
    Detail::CopyMap remap_;
    FieldCollector collector_;  // one for every object: its slots keep their room
    std::vector<std::pair<Object*, Object*>> pairs_;
};

Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, const Ref<Transform>& parent) {
    const SceneObject* source = original.Get();
    if (source == nullptr) throw NullReferenceError("the object to instantiate is none");
    // A destroyed parent still has a raw pointer but tests false, which tells it apart from no
    // parent at all. No parent means a root of the active scene; a destroyed one is an error,
    // raised before anything is copied.
    if (parent.Raw() != nullptr && !parent) throw NullReferenceError("the parent to instantiate under is destroyed");
    Instantiator instantiator;
    return instantiator.Copy(*source, parent.Get());
}

namespace Detail {
Ref<Component> InstantiateComponent(const Ref<Component>& original, const Ref<Transform>& parent) {
    const Component* source = original.Get();
    if (source == nullptr || source->GetSceneObject() == nullptr) {
        throw NullReferenceError("the component to instantiate is none");
    }
    Instantiator instantiator;
    if (parent.Raw() != nullptr && !parent) throw NullReferenceError("the parent to instantiate under is destroyed");
    // The whole scene object is copied, not the component alone; the instantiator's map then leads
    // from the original component to its copy.
    instantiator.Copy(*source->GetSceneObject(), parent.Get());
    return RefCast<Component>(Ref<Object>(instantiator.Mapped(*source)));
}
}  // namespace Detail

}  // namespace Ostrel
