#pragma once

#include <string_view>
#include <vector>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Quaternion.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// Position, rotation and scale of a scene object, and its place in the hierarchy.
class Transform : public Component {
    OSTREL_OBJECT(Transform, Component)

public:
    Transform() = default;

    Ref<Transform> Parent() const;
    // Keeps the local values (world position moves with the new parent); HierarchyError on a cycle.
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = false);
    std::size_t ChildCount() const { return children_.size(); }
    Ref<Transform> GetChild(std::size_t index) const;
    std::vector<Ref<Transform>> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by a path of child names separated by '/': "a/b".
    Ref<Transform> Find(std::string_view path) const;
    Ref<Transform> Root() const;
    bool IsChildOf(const Transform& ancestor) const;
    // Without a parent the world values are the local ones.
    bool IsRoot() const noexcept { return parent_ == nullptr; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    // A root's world values are its local ones: read and written in place, without a call
    // into the engine, as cameras and followers do every frame.
    Vector3 Position() const { return parent_ == nullptr ? localPosition_ : PositionUnderParent(); }
    void SetPosition(Vector3 world) {
        if (parent_ == nullptr) {
            localPosition_ = world;
        } else {
            SetPositionUnderParent(world);
        }
    }
    Quaternion Rotation() const { return parent_ == nullptr ? localRotation_ : RotationUnderParent(); }
    void SetRotation(Quaternion world) {
        if (parent_ == nullptr) {
            localRotation_ = world;
        } else {
            SetRotationUnderParent(world);
        }
    }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    void Reflect(FieldVisitor& visitor) override;

private:
    friend class SceneObject;
    friend class SceneGraph;
    friend class Instantiator;

    Vector3 PositionUnderParent() const;
    void SetPositionUnderParent(Vector3 world);
    Quaternion RotationUnderParent() const;
    void SetRotationUnderParent(Quaternion world);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace Ostrel
