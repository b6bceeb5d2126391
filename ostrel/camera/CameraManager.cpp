/*
 * Set-up runs as a forgotten coroutine that hooks scene changes, turns on the light camera and, a
 * frame later, sizes the virtual and light cameras from the screen's shape. After that each
 * working frame publishes the light rectangle, steps the framing toward tarY and counts a shake
 * down, so SetFollowOffsetY and Shake mostly store values for later frames to act on. Cameras and
 * pipeline components are looked up on first use and cached. Vertical moves share one tween
 * handle, which DirectSetCamPosY kills before placing the cameras.
 */
#include "ostrel/camera/CameraManager.h"

#include <string>

#include "ostrel/foundation/GameInfo.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/ui/core/UIManager.h"

using Ostrel::Camera;
using Ostrel::Ref;
using Ostrel::Vector3;

OSTREL_REGISTER_TYPE(CameraManager);

namespace {

constexpr float followScreenYSpeed = 0.3f;
constexpr float shakeAmplitude = 0.2f;
constexpr float shakeSeconds = 0.2f;
constexpr float topY = 4;
constexpr float topMoveSeconds = 1;
// Matches topMoveSeconds: MoveToTop waits on the clock, not on the tween, so change the two
// together.
constexpr int topWaitMilliseconds = 1000;

// The object behind a reference, or a null-reference error when it is none or destroyed:
// a destroyed camera must not be read as if it were still there.
template <class T>
T& Required(const Ref<T>& ref, const char* what) {
    T* object = ref.Get();
    if (object == nullptr) throw Ostrel::NullReferenceError(std::string("CameraManager: no ") + what);
    return *object;
}

float ScreenWidth() { return static_cast<float>(Ostrel::Screen::Width()); }
float ScreenHeight() { return static_cast<float>(Ostrel::Screen::Height()); }

}  // namespace

// The negative half sizes mean "not measured yet"; SetScreenBound tests for them.
CameraManager::CameraManager() : tarY(0.63f), halfWidth(-1), halfHeight(-1) {}

void CameraManager::Reflect(Ostrel::FieldVisitor& visitor) {
    OstrelSingleton::Reflect(visitor);
    visitor.Field("lightCam", lightCam);
    visitor.Field("vc", vc);
    visitor.Field("lightRT", lightRT);
    // Caches, listed so that teardown clears them too.
    visitor.Field("m_UICamera", m_UICamera);
    visitor.Field("m_GameCamera", m_GameCamera);
    visitor.Field("cc", cc);
    visitor.Field("shakeC", shakeC);
}

Ref<Camera> CameraManager::UICamera() {
    if (!m_UICamera) m_UICamera = Required(Game::UI::UIManager::Instance(), "window manager").uiCam;
    return m_UICamera;
}

Ref<Camera> CameraManager::GameCamera() {
    // Looks again whenever the cached reference is empty, so a call made before a main camera
    // exists does no lasting harm.
    if (!m_GameCamera) m_GameCamera = Camera::Main();
    return m_GameCamera;
}

void CameraManager::FindmainCamera(const Ref<Ostrel::Scene>&, const Ref<Ostrel::Scene>&) {
    // Replaces the cache even when it is filled, since the new active scene may have another main
    // camera.
    m_GameCamera = Camera::Main();
}

void CameraManager::OnInit() { InitCamera().Forget(); }

Ostrel::Task<> CameraManager::InitCamera() {
    OstrelSingleton::OnInit();
    // The handler holds a reference, not this, and leaves with the manager (OnDestroy).
    sceneChangedHandler_ = Ostrel::SceneManager::AddActiveSceneChanged(
        [self = Ref<CameraManager>::From(this)](const Ref<Ostrel::Scene>& previous, const Ref<Ostrel::Scene>& next) {
            if (self) self->FindmainCamera(previous, next);
        });
    ActiveLightCam();
    lightCamPosID = Ostrel::Shader::PropertyToID("_LightCamProperty");
    co_await Ostrel::Async::DelayFrame(1);

    const float aspect = ScreenHeight() / ScreenWidth();
    // An orthographic size is half the view's height, so this fixes the half width at 5 units on
    // any screen. At 1080 by 1920 the aspect is 1.778 and the size 8.89; the light camera gets
    // 9.89, a margin of one unit above and below.
    Required(vc, "vc").lens.orthographicSize = aspect * 5;
    Camera& light = Required(lightCam, "lightCam");
    light.orthographicSize = aspect * 5 + 1;
    const float s = light.orthographicSize;
    const auto& texture = Required(lightRT, "lightRT");
    // Half width, then half height, of the light view. The width follows the texture's shape, not
    // the screen's: a square texture gives s for both.
    ligthCamHalfSize = {s * texture.width / texture.height, s};
}

void CameraManager::OnDestroy() {
    OstrelSingleton::OnDestroy();
    // Zero means no handler is registered; resetting it keeps a second call from removing it
    // twice.
    if (sceneChangedHandler_ != 0) {
        Ostrel::SceneManager::RemoveActiveSceneChanged(sceneChangedHandler_);
        sceneChangedHandler_ = 0;
    }
}

void CameraManager::ActiveLightCam() {
    Ostrel::Shader::SetGlobalTexture("_LightRT", lightRT);
    const Camera& light = Required(lightCam, "lightCam");
    const auto game = GameCamera();
    Ostrel::Shader::SetGlobalFloat("_LightRTScale",
                                   light.orthographicSize / Required(game, "game camera").orthographicSize);
    light.GetSceneObject()->SetActive(true);
}

void CameraManager::StopLightCam() { Required(lightCam, "lightCam").GetSceneObject()->SetActive(false); }

void CameraManager::StartWork() { isWorking = true; }

void CameraManager::OnFrame() {
    if (!isWorking) return;
    const Vector3 light = Required(lightCam, "lightCam").GetTransform()->Position();
    const auto [hx, hy] = ligthCamHalfSize;
    // Packs the lower-left corner, then the full size. A light camera at (0, 4) with half sizes
    // (6, 8) gives (-6, -4, 12, 16).
    Ostrel::Shader::SetGlobalVector(lightCamPosID, {light.x - hx, light.y - hy, 2 * hx, 2 * hy});
    UpdateVCFollowScreenY();
    UpdateShakeTimer();
}

const Ref<Ostrel::FollowFraming>& CameraManager::Framing() {
    if (!cc) cc = Required(vc, "vc").GetPipelineComponent<Ostrel::FollowFraming>();
    return cc;
}

const Ref<Ostrel::CameraNoise>& CameraManager::Noise() {
    if (!shakeC) shakeC = Required(vc, "vc").GetPipelineComponent<Ostrel::CameraNoise>();
    return shakeC;
}

// Moves at constant speed and stops exactly on the target: each branch clamps a step that would
// pass it, so the value cannot swing around tarY. From 0.5 to 0.63 takes about 0.43 s.
void CameraManager::UpdateVCFollowScreenY() {
    Ostrel::FollowFraming& framing = Required(Framing(), "framing on vc");
    float s = framing.screenY;
    const float t = tarY;
    const float d = Ostrel::Time::DeltaTime();
    if (s > t) {
        s -= followScreenYSpeed * d;
        if (s < t) s = t;
    } else if (s < t) {
        s += followScreenYSpeed * d;
        if (s > t) s = t;
    }
    framing.screenY = s;
}

void CameraManager::SetFollowOffsetY(float f) { tarY = f; }

void CameraManager::SetFollowTar(const Ref<Ostrel::Transform>& tar) { Required(vc, "vc").follow = tar; }

void CameraManager::Shake() {
    Required(Noise(), "noise on vc").amplitudeGain = shakeAmplitude;
    // Set, not added: a shake during another restarts the 0.2 s instead of lengthening it.
    shakeTimer = shakeSeconds;
}

void CameraManager::UpdateShakeTimer() {
    if (shakeTimer <= 0) return;
    shakeTimer -= Ostrel::Time::DeltaTime();
    // Runs once per shake, in the frame where the timer runs out; later frames leave at the first
    // test.
    if (shakeTimer <= 0) Required(Noise(), "noise on vc").amplitudeGain = 0;
}

void CameraManager::MoveCamY(float f, float time) {
    Ostrel::VirtualCamera& camera = Required(vc, "vc");
    // Following is dropped so the framing does not compete with the tween. Nothing here restores
    // it; call SetFollowTar to follow again.
    camera.follow.Reset();
    const auto transform = camera.GetTransform();
    moveCamT = Ostrel::Tweens::MoveY(transform, f, time);
    moveCamT.OnComplete([self = Ref<CameraManager>::From(this), vcam = vc, transform] {
        if (vcam) vcam->ForcePosition(transform->Position(), transform->Rotation());
        // A later move that replaced this one keeps its handle, so it can still be stopped.
        if (!self->moveCamT || self->moveCamT.IsComplete()) self->moveCamT = {};
    });
}

void CameraManager::KillMoveCamTweener() {
    if (!moveCamT) return;
    moveCamT.Kill(false);
    moveCamT = {};
}

Ostrel::Task<> CameraManager::MoveToTop() {
    MoveCamY(topY, topMoveSeconds);
    co_await Ostrel::Async::Delay(topWaitMilliseconds);
}

void CameraManager::DirectSetCamPosY(float y) {
    // Must come first, or a move still running would overwrite the new position on its next step.
    KillMoveCamTweener();
    const auto own = Required(vc, "vc").GetTransform();
    // x goes to 0 and z is kept, so the camera's depth does not change.
    own->SetPosition({0, y, own->Position().z});
    const auto game = GameCamera();
    const auto gameTransform = Required(game, "game camera").GetTransform();
    gameTransform->SetPosition({0, y, gameTransform->Position().z});
}

float CameraManager::GetCurY() { return Required(vc, "vc").GetTransform()->Position().y; }

void CameraManager::SetScreenBound() {
    const auto game = GameCamera();
    const Camera& camera = Required(game, "game camera");
    // The size is measured once, but the position is read on each call, so call this again after
    // the camera moves. With a half height of 8.89 on a 1080 by 1920 screen the half width is 5; a
    // camera at (0, 2) then gives right 5, left -5, top 10.89, bottom -6.89 and attackableTop
    // 9.89.
    if (halfWidth < 0) {
        halfHeight = camera.orthographicSize;
        halfWidth = halfHeight * ScreenWidth() / ScreenHeight();
    }
    const Vector3 p = camera.GetTransform()->Position();
    GameInfo::screenRight = p.x + halfWidth;
    GameInfo::screenLeft = p.x - halfWidth;
    GameInfo::screenTop = p.y + halfHeight;
    GameInfo::screenBottom = p.y - halfHeight;
    GameInfo::attackableTop = GameInfo::screenTop - 1;
}
