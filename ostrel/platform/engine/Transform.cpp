#include "ostrel/platform/engine/Transform.h"

#include <algorithm>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Transform);

Ref<Transform> Transform::Parent() const { return Ref<Transform>::From(parent_); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::SetParent(const Ref<Transform>& parentRef, bool worldPositionStays) {
    SceneObject* self = GetSceneObject().Get();
    if (self == nullptr) throw NullReferenceError("cannot set the parent of a destroyed transform");
    Transform* parent = parentRef.Get();
    if (parentRef.Raw() != nullptr && parent == nullptr) throw NullReferenceError("the new parent has been destroyed");
    if (parent == parent_) return;
    if (parent != nullptr && parent->IsChildOf(*this)) {
        throw HierarchyError("cannot parent '" + self->Name() + "' under its own descendant '" + parent->ObjectName() +
                             "'");
    }
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        SceneGraph::RemoveRoot(*self);
    }
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
        SceneGraph::MoveToScene(*self, parent->GetSceneObject()->scene_);
    } else {
        // A former child joins its scene's roots; a template-space object stays there.
        SceneGraph::AddRoot(*self, self->scene_);
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    self->RefreshActive();
}

Ref<Transform> Transform::GetChild(std::size_t index) const {
    if (index >= children_.size()) throw std::out_of_range("child index " + std::to_string(index) + " out of range");
    return Ref<Transform>::From(children_[index]);
}

std::vector<Ref<Transform>> Transform::Children() const {
    std::vector<Ref<Transform>> list;
    list.reserve(children_.size());
    for (Transform* c : children_) list.push_back(Ref<Transform>::From(c));
    return list;
}

int Transform::SiblingIndex() const {
    if (parent_ == nullptr) {
        SceneObject* self = GetSceneObject().Get();
        Scene* scene = self ? self->scene_ : nullptr;
        if (scene == nullptr) return 0;
        const auto& roots = SceneGraph::Roots(*scene);
        return static_cast<int>(std::find(roots.begin(), roots.end(), self) - roots.begin());
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const auto clamped = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Ref<Transform> Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* c : current->children_) {
            if (c->ObjectName() == name) {
                next = c;
                break;
            }
        }
        if (next == nullptr) return {};
        current = next;
    }
    return Ref<Transform>::From(const_cast<Transform*>(current));
}

Ref<Transform> Transform::Root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return Ref<Transform>::From(const_cast<Transform*>(t));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    auto divide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {divide(unrotated.x, localScale_.x), divide(unrotated.y, localScale_.y), divide(unrotated.z, localScale_.z)};
}

Vector3 Transform::PositionUnderParent() const { return parent_->TransformPoint(localPosition_); }

void Transform::SetPositionUnderParent(Vector3 world) { localPosition_ = parent_->InverseTransformPoint(world); }

Quaternion Transform::RotationUnderParent() const { return parent_->Rotation() * localRotation_; }

void Transform::SetRotationUnderParent(Quaternion world) { localRotation_ = parent_->Rotation().Inverse() * world; }

Vector3 Transform::LossyScale() const {
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("localPosition", localPosition_);
    visitor.Field("localRotation", localRotation_);
    visitor.Field("localScale", localScale_);
}

}  // namespace Ostrel
