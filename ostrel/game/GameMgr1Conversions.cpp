// The game manager's date and point conversions: they read none of its fields.

#include <cmath>
#include <limits>

#include "ostrel/game/GameMgr1.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/RectTransformUtility.h"

namespace ForAOT {
namespace {

using Ostrel::DateTime;
using Ostrel::Vector2;
using Ostrel::Vector3;

// Built once, on the first call; the reference stays good for later calls.
const DateTime& Epoch() {
    static const DateTime epoch(2023, 7, 20);
    return epoch;
}

// Cut toward zero; beyond the range, its nearest limit.
int ToInt32(double seconds) {
    // A double holds both int limits exactly, so the checks below catch values whose cast would be
    // undefined: 3e9 gives 2147483647, while -1.5 passes them and is cut to -1.
    constexpr double most = std::numeric_limits<int>::max();
    constexpr double least = std::numeric_limits<int>::min();
    if (seconds >= most) return std::numeric_limits<int>::max();
    if (seconds <= least) return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(seconds));
}

// Looked up anew on every call.
Ostrel::Ref<Ostrel::Camera> MainCamera() {
    auto camera = Ostrel::Camera::Main();
    if (!camera) throw Ostrel::NullReferenceError("there is no main camera");
    return camera;
}

// The passed z counts only for an orthographic camera; with a perspective one the computed z
// stays.
Vector3 WithZ(const Ostrel::Camera& camera, Vector3 world, float orthographicZ) {
    return {world.x, world.y, camera.orthographic ? orthographicZ : world.z};
}

}  // namespace

DateTime GameMgr1::GetDateTime() const { return DateTime::Now(); }

int GameMgr1::GetTo20230720TimeSecond() const { return GetTo20230720TimeSecond(GetDateTime()); }

// Dates before the epoch count negative: 90.5 seconds earlier gives -90.
int GameMgr1::GetTo20230720TimeSecond(DateTime dt) const { return ToInt32((dt - Epoch()).TotalSeconds()); }

DateTime GameMgr1::GetTimeFrom20230720(int sec) const {
    // 86400 gives 2023-07-21 00:00:00; a negative sec gives a date before the epoch.
    return Epoch().AddTicks(sec * Ostrel::TimeSpan::TicksPerSecond);
}

Vector2 GameMgr1::UI2ScreenPoint(Vector3 UIPos) {
    const Vector3 screen = MainCamera()->WorldToScreenPoint(UIPos);
    return {screen.x, screen.y};
}

Vector3 GameMgr1::UI2GamePoint(Vector3 UIPos, float gameZ) {
    const auto camera = MainCamera();
    // Both steps and WithZ use the one camera fetched above, so they cannot disagree about the
    // projection.
    const Vector3 world = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(UIPos));
    return WithZ(*camera, world, gameZ);
}

Vector3 GameMgr1::Game2UIPoint(Vector3 gameWorldPoint, float uiZ) {
    const auto camera = MainCamera();
    // 10 is the depth handed to ScreenToWorldPoint. For an orthographic camera it is also an
    // interim z, which WithZ then replaces with uiZ; for a perspective camera uiZ has no effect.
    const Vector3 ui = Screen2UIPoint(camera->WorldToScreenPoint(gameWorldPoint), 10);
    return WithZ(*camera, ui, uiZ);
}

Vector3 GameMgr1::Screen2GamePoint(Vector3 screenPos, float gameZ) {
    const auto camera = MainCamera();
    // Here screenPos.z goes to the camera as the depth, and gameZ only sets the final z.
    return WithZ(*camera, camera->ScreenToWorldPoint(screenPos), gameZ);
}

Vector3 GameMgr1::Screen2UIPoint(Vector3 screenPos, float uiZ) {
    const auto camera = MainCamera();
    // uiZ takes the place of screenPos.z as the depth, and is the final z too when the camera is
    // orthographic.
    return WithZ(*camera, camera->ScreenToWorldPoint({screenPos.x, screenPos.y, uiZ}), uiZ);
}

Ostrel::Vector4 GameMgr1::GetTarRect(const Ostrel::Ref<Ostrel::RectTransform>& root,
                                     const Ostrel::Ref<Ostrel::RectTransform>& tar) {
    const Vector2 screen = UI2ScreenPoint(tar->Position());
    Vector2 local;
    // As an overlay canvas sees it; whether the point lies on root's plane is not asked.
    Ostrel::RectTransformUtility::ScreenPointToLocalPointInRectangle(root, screen, {}, local);
    const Ostrel::Rect rect = tar->Rect();
    // A 100 by 60 rect gives 60 and 40 as the last two values.
    return {local.x, local.y, rect.width / 2 + 10, rect.height / 2 + 10};
}

}  // namespace ForAOT
