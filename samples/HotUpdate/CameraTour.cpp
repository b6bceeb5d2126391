#include "samples/HotUpdate/CameraTour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ostrel/camera/CameraManager.h"
#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/foundation/GameInfo.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/vcam/CameraNoise.h"
#include "ostrel/platform/vcam/NoiseProfile.h"

namespace HotUpdate {

namespace {

constexpr const char* RigKey = "CameraRig";

std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// Sets a reference field by its reflected name, as a scene would, for what content cannot
// name. False when the component has no such field or refuses the value.
bool SetSceneReference(Ostrel::Object& object, const std::string& name, const Ostrel::Ref<Ostrel::Object>& value) {
    struct Setter : Ostrel::FieldVisitor {
        const std::string& name;
        const Ostrel::Ref<Ostrel::Object>& value;
        bool set = false;
        Setter(const std::string& n, const Ostrel::Ref<Ostrel::Object>& v) : name(n), value(v) {}
        void VisitValue(const char*, Ostrel::ValueField) override {}
        void VisitList(const char*, Ostrel::ListField) override {}
        void VisitReference(const char* field, Ostrel::ReferenceField reference) override {
            if (name == field) set = reference.set(reference.target, value.Shared());
        }
    } setter(name, value);
    object.Reflect(setter);
    return setter.set;
}

// A few waves per channel, mostly sideways with a little roll.
Ostrel::Ref<Ostrel::NoiseProfile> ShakeProfile() {
    auto profile = Ostrel::NoiseProfile::Create("SampleShake");
    profile->SetPositionX({{11, 1, 0}, {23, 0.4f, 1.3f}});
    profile->SetPositionY({{13, 0.8f, 0.7f}, {29, 0.3f, 2.1f}});
    profile->SetRoll({{7, 2, 0.4f}});
    return profile;
}

// The component of type T on the rig's child of that name; none, with an error line, when an
// edited template lacks it.
template <class T>
Ostrel::Ref<T> RigPart(const Ostrel::Ref<Ostrel::Transform>& rig, const std::string& name) {
    Ostrel::Ref<T> part;
    if (const auto child = rig->Find(name)) part = child->GetSceneObject()->GetComponent<T>();
    if (!part) {
        Ostrel::Log::Error(std::string("play logic: the camera rig has no ") + "\"" + name + "\" with " +
                           Ostrel::TypeOf<T>().shortName);
    }
    return part;
}

// Instantiates the rig and gives it what the content cannot carry; answers the live manager.
Ostrel::Task<Ostrel::Ref<CameraManager>> BringUpRig() {
    auto loadRig = ABResourcesMgr::Instance().LoadResource<Ostrel::SceneObject>(RigKey);
    const auto rigTemplate = co_await loadRig;
    if (!rigTemplate) co_return nullptr;
    const auto rig = Ostrel::Instantiate(rigTemplate)->GetTransform();
    const auto lightCamera = RigPart<Ostrel::Camera>(rig, "Light Camera");
    const auto noise = RigPart<Ostrel::CameraNoise>(rig, "CM vcam");
    const auto manager = RigPart<CameraManager>(rig, "CameraManager");
    if (!lightCamera || !noise || !manager) co_return nullptr;

    const auto lightRT = Ostrel::RenderTexture::Create("LightRT", 512, 512);
    lightCamera->targetTexture = lightRT;
    noise->profile = ShakeProfile();
    if (!SetSceneReference(*manager, "lightRT", lightRT)) {
        Ostrel::Log::Error("play logic: the camera manager takes no light texture");
        co_return nullptr;
    }
    manager->GetSceneObject()->SetActive(true);
    co_await Ostrel::Async::DelayFrame(2);  // its set-up sizes the cameras a frame after it goes live
    co_return manager;
}

// How far the noise puts the main camera from the virtual camera (whose x the bound pins to 0).
float ShakeOffset(CameraManager& manager) {
    const auto camera = manager.GameCamera();
    if (!camera) return 0;
    const Ostrel::Vector3 at = camera->GetTransform()->Position();
    return std::hypot(at.x, at.y - manager.GetCurY());
}

// The largest shake offset over a number of frames.
Ostrel::Task<float> LargestShakeOffset(Ostrel::Ref<CameraManager> manager, int frames) {
    float largest = 0;
    for (int i = 0; i < frames && manager; ++i) {
        co_await Ostrel::Async::DelayFrame(1);
        if (manager) largest = std::max(largest, ShakeOffset(*manager));
    }
    co_return largest;
}

}  // namespace

Ostrel::Task<> RunCameraTour() {
    auto bringUp = BringUpRig();
    const auto manager = co_await bringUp;
    if (!manager) co_return;
    manager->StartWork();

    const auto hero = Ostrel::SceneObject::Create("Hero");
    hero->GetTransform()->SetPosition({1.5f, 2, 0});  // off the x that the rig's bound pins the camera to
    manager->SetFollowTar(hero->GetTransform());
    co_await Ostrel::Async::Delay(500);  // the framing climbs from 0.5 to its 0.63 in under half a second
    manager->SetScreenBound();
    Ostrel::Log::Info("play logic: camera follows Hero at 1.50,2.00, view left " + Fixed(GameInfo::screenLeft) +
                      " right " + Fixed(GameInfo::screenRight) + " bottom " + Fixed(GameInfo::screenBottom) + " top " +
                      Fixed(GameInfo::screenTop) + ", attackable top " + Fixed(GameInfo::attackableTop));
    const Ostrel::Vector4 light = Ostrel::Shader::GetGlobalVector("_LightCamProperty");
    Ostrel::Log::Info("play logic: light view from " + Fixed(light.x) + "," + Fixed(light.y) + ", " + Fixed(light.z) +
                      " by " + Fixed(light.w));

    manager->MoveCamY(8, 0.5f);
    co_await Ostrel::Async::Delay(600);
    Ostrel::Log::Info("play logic: camera moved to y " + Fixed(manager->GetCurY()));
    auto top = manager->MoveToTop();
    co_await top;
    co_await Ostrel::Async::DelayFrame(1);  // the move's last step runs after the wait ends
    Ostrel::Log::Info("play logic: camera at the top, y " + Fixed(manager->GetCurY()));

    manager->Shake();
    auto shaking = LargestShakeOffset(manager, 15);  // the shake lasts 0.2 s, 12 frames
    const float largest = co_await shaking;
    Ostrel::Log::Info("play logic: the shake moved the camera up to " + Fixed(largest) + ", now off by " +
                      Fixed(ShakeOffset(*manager)));
}

}  // namespace HotUpdate
