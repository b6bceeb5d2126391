#include "ostrel/platform/engine/EventSystem.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/PointerHandlers.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(EventSystem);

namespace {

// The enabled event systems of a player, in the order they were enabled.
struct EventSystems {
    explicit EventSystems(Player&) {}
    std::vector<Ref<EventSystem>> enabled;
};

EventSystems& Registry() { return Player::Current().Service<EventSystems>(); }

template <class H>
bool HasLiveHandler(const SceneObject& object) {
    for (const auto& handler : object.GetComponents<H>()) {
        if (const auto* c = handler.GetComponent().Get(); c != nullptr && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

// The nearest object on the parent chain of from (itself included) with a live H.
template <class H>
Ref<SceneObject> FindHandler(const Ref<SceneObject>& from) {
    if (!from) return {};
    for (auto t = from->GetTransform(); t; t = t->Parent()) {
        const auto object = t->GetSceneObject();
        if (HasLiveHandler<H>(*object)) return object;
    }
    return {};
}

// Runs call on every live H of the object; a handler that throws is reported and the rest run.
template <class H, class F>
void Execute(const Ref<SceneObject>& object, F&& call) {
    if (!object) return;
    for (const auto& handler : object->GetComponents<H>()) {
        const auto* c = handler.GetComponent().Get();
        if (c == nullptr || !c->IsActiveAndEnabled()) continue;
        try {
            call(*handler);
        } catch (...) {
            Player::ReportException(std::current_exception());
        }
    }
}

}  // namespace

Ref<EventSystem> EventSystem::Current() {
    if (Player::CurrentOrNull() == nullptr) return {};
    auto& enabled = Registry().enabled;
    for (const auto& system : enabled) {
        if (system && system->IsActiveAndEnabled()) return system;
    }
    return {};
}

void EventSystem::OnEnable() {
    auto& enabled = Registry().enabled;
    std::erase_if(enabled, [this](const Ref<EventSystem>& s) { return !s || s.Raw() == this; });
    enabled.push_back(Ref<EventSystem>::From(this));
}

void EventSystem::OnDisable() {
    std::erase_if(Registry().enabled, [this](const Ref<EventSystem>& s) { return !s || s.Raw() == this; });
}

void EventSystem::OnDestroy() {
    pointers_.clear();
    targets_.Clear();
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(Input::DefaultPointerId); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it != pointers_.end() && static_cast<bool>(it->second.pointerEnter);
}

std::optional<PointerEventData> EventSystem::GetPointerData(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return std::nullopt;
    return it->second;
}

RaycastResult EventSystem::Raycast(Vector2 screenPosition) {
    targets_.Collect();
    targetsFresh_ = false;
    auto hit = targets_.HitTest(screenPosition);
    targets_.Clear();
    return hit;
}

void EventSystem::EnsureTargets() {
    if (targetsFresh_) return;
    targets_.Collect();
    targetsFresh_ = true;
}

PointerEventData& EventSystem::Pointer(int pointerId, Vector2 position) {
    PointerEventData& pointer = pointers_[pointerId];
    pointer.pointerId = pointerId;
    pointer.position = position;
    HitTest(pointer);
    return pointer;
}

void EventSystem::HitTest(PointerEventData& pointer) {
    // One collection serves every pointer of the frame until a handler may have changed the scene.
    EnsureTargets();
    pointer.pointerEnter = targets_.HitTest(pointer.position).gameObject;
}

void EventSystem::OnFrame() {
    if (Current().Raw() != this) return;
    const MouseState& mouse = Input::Mouse();
    if (mouse.moved || mouse.wentDown || mouse.wentUp) {
        PointerEventData& pointer = Pointer(Input::DefaultPointerId, mouse.position);
        if (mouse.wentDown) {
            Press(pointer);
            targetsFresh_ = false;
        }
        if (mouse.wentUp) {
            if (mouse.wentDown) HitTest(pointer);
            Release(pointer, true);
            targetsFresh_ = false;
        }
    }
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        PointerEventData& pointer = Pointer(touch.fingerId, touch.position);
        if (touch.phase == TouchPhase::Began) {
            Press(pointer);
            targetsFresh_ = false;
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            Release(pointer, touch.phase == TouchPhase::Ended);
            targetsFresh_ = false;
        }
    }
    // The collection keeps nothing alive past the frame.
    targets_.Clear();
    targetsFresh_ = false;
}

void EventSystem::Press(PointerEventData& pointer) {
    pointer.pressPosition = pointer.position;
    pointer.eligibleForClick = true;
    pointer.pointerClick = FindHandler<IPointerClickHandler>(pointer.pointerEnter);
    const auto downHandler = FindHandler<IPointerDownHandler>(pointer.pointerEnter);
    pointer.pointerPress = downHandler ? downHandler : pointer.pointerClick;
    Execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
}

void EventSystem::Release(PointerEventData& pointer, bool allowClick) {
    Execute<IPointerUpHandler>(pointer.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    const auto clickHere = FindHandler<IPointerClickHandler>(pointer.pointerEnter);
    if (allowClick && pointer.eligibleForClick && pointer.pointerClick && pointer.pointerClick == clickHere) {
        Execute<IPointerClickHandler>(pointer.pointerClick,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    }
    pointer.eligibleForClick = false;
    pointer.pointerPress = nullptr;
    pointer.pointerClick = nullptr;
}

}  // namespace Ostrel
