#pragma once

#include "ostrel/foundation/OstrelSingleton.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Texture.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/engine/Vector.h"
#include "ostrel/platform/tween/Tween.h"
#include "ostrel/platform/vcam/CameraNoise.h"
#include "ostrel/platform/vcam/FollowFraming.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

// The game's camera service. The main camera shows the game world, driven by the virtual
// camera `vc` (follow framing at a screen height, noise for shakes); the light camera
// draws into `lightRT`, which shaders read together with the light camera's view rectangle
// through global parameters. It also publishes the visible-area bounds into GameInfo.
//
// The scene sets lightCam, vc and lightRT on the object before it goes live. Set-up starts
// from the service's initialisation and finishes a frame later; the per-frame work runs
// once StartWork has been called.
class CameraManager : public Game::OstrelSingleton<CameraManager> {
    OSTREL_OBJECT(CameraManager, Game::OstrelSingleton<CameraManager>)

public:
    CameraManager();

    // The window manager's UI camera.
    Ostrel::Ref<Ostrel::Camera> UICamera();
    // The engine's main camera; none without one.
    Ostrel::Ref<Ostrel::Camera> GameCamera();

    void StartWork();
    // Publishes the light texture and scale and activates the light camera.
    void ActiveLightCam();
    // Deactivates the light camera; the shader globals stay.
    void StopLightCam();
    void SetFollowTar(const Ostrel::Ref<Ostrel::Transform>& tar);
    // The framing's screen Y moves toward f at 0.3 per second of scaled time.
    void SetFollowOffsetY(float f);
    // Stops following and moves the virtual camera to y f over time seconds.
    void MoveCamY(float f, float time);
    void KillMoveCamTweener();
    // MoveCamY(4, 1), then waits one second of scaled time.
    Ostrel::Task<> MoveToTop();
    // Stops a move and puts both cameras at (0, y).
    void DirectSetCamPosY(float y);
    float GetCurY();
    // A 0.2 s shake.
    void Shake();
    // Writes the game view's bounds into GameInfo; its size is measured on the first call.
    void SetScreenBound();

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnInit() override;
    void OnFrame() override;
    // Removes the active-scene handler that OnInit adds.
    void OnDestroy() override;

private:
    Ostrel::Task<> InitCamera();
    void UpdateVCFollowScreenY();
    void UpdateShakeTimer();
    void FindmainCamera(const Ostrel::Ref<Ostrel::Scene>& previous, const Ostrel::Ref<Ostrel::Scene>& next);
    const Ostrel::Ref<Ostrel::FollowFraming>& Framing();
    const Ostrel::Ref<Ostrel::CameraNoise>& Noise();

    Ostrel::Ref<Ostrel::Camera> lightCam;
    Ostrel::Ref<Ostrel::VirtualCamera> vc;
    Ostrel::Ref<Ostrel::Camera> m_UICamera;
    Ostrel::Ref<Ostrel::Camera> m_GameCamera;
    Ostrel::Ref<Ostrel::FollowFraming> cc;
    float tarY;
    int lightCamPosID = 0;
    Ostrel::Vector2 ligthCamHalfSize{0, 0};
    bool isWorking = false;
    Ostrel::Ref<Ostrel::RenderTexture> lightRT;
    float halfWidth;
    float halfHeight;
    Ostrel::Tween moveCamT;
    Ostrel::Ref<Ostrel::CameraNoise> shakeC;
    float shakeTimer = 0;

    int sceneChangedHandler_ = 0;
};
