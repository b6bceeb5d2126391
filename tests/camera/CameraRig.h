/*
 * Builds the scene that the camera tests share and wires a CameraManager into it. BuildScene
 * creates the cameras and the virtual-camera rig first and the manager last, because the manager's
 * fields refer to the earlier objects. Those fields are set by reflected name through
 * SetReference, and the fixture keeps a Ref to the parts so that a test can change or destroy them
 * afterwards.
 */
#pragma once

#include <string>

#include "ostrel/camera/CameraBound.h"
#include "ostrel/camera/CameraManager.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Texture.h"
#include "ostrel/platform/vcam/CameraNoise.h"
#include "ostrel/platform/vcam/FollowFraming.h"
#include "ostrel/platform/vcam/VirtualCamera.h"
#include "ostrel/platform/vcam/VirtualCameraDriver.h"
#include "tests/support/PlayerFixture.h"

namespace CameraTests {

// Sets one reference field by its reflected name, as a scene does.
inline void SetReference(Ostrel::Object& object, const std::string& name, const Ostrel::Ref<Ostrel::Object>& value) {
    // Visits the fields of one object and acts on the reference field whose name matches. It holds
    // its arguments by reference, so it must not outlive the SetReference call.
    struct Setter : Ostrel::FieldVisitor {
        const std::string& name;
        const Ostrel::Ref<Ostrel::Object>& value;
        bool found = false;
        Setter(const std::string& n, const Ostrel::Ref<Ostrel::Object>& v) : name(n), value(v) {}
        void VisitValue(const char*, Ostrel::ValueField) override {}
        void VisitList(const char*, Ostrel::ListField) override {}
        void VisitReference(const char* field, Ostrel::ReferenceField reference) override {
            // The setter's own answer goes into found, so a field of the right name that refuses
            // the value counts as not found.
            if (name == field) found = reference.set(reference.target, value.Shared());
        }
    } setter(name, value);
    object.Reflect(setter);
    // ADD_FAILURE does not stop the test, which goes on with the field unset.
    if (!setter.found) ADD_FAILURE() << "no reference field " << name;
}

// The scene around the camera manager on a 1080 by 1920 screen: a main camera (size 5)
// with a virtual-camera driver, an inactive light camera (size 3) drawing into a 512 by 512
// texture, and a virtual camera with framing (screen Y 0.5) and noise.
class CameraFixture : public Ostrel::Testing::PlayerFixture {
protected:
    // Says what BuildScene leaves out; the default leaves out nothing. lightCam, vc and lightRT
    // only leave the manager's field unset, and the objects are still made. mainCamera makes the
    // camera without its main flag, while framing and noise drop the component from the rig.
    struct Missing {
        bool lightCam = false, vc = false, lightRT = false, mainCamera = false, framing = false, noise = false;
    };

    void BuildScene(Missing missing) {
        using namespace Ostrel;
        const auto mainObject = SceneObject::Create("Main Camera");
        gameCamera = mainObject->AddComponent<Camera>();
        gameCamera->isMainCamera = !missing.mainCamera;
        mainObject->AddComponent<VirtualCameraDriver>();

        const auto lightObject = SceneObject::Create("Light Camera");
        lightObject->SetActive(false);
        lightCam = lightObject->AddComponent<Camera>();
        lightCam->orthographicSize = 3;
        lightRT = RenderTexture::Create("LightRT", 512, 512);
        lightCam->targetTexture = lightRT;

        rig = SceneObject::Create("CM vcam");
        rig->GetTransform()->SetPosition({0, 0, -10});
        vc = rig->AddComponent<VirtualCamera>();
        if (!missing.framing) rig->AddComponent<FollowFraming>();
        if (!missing.noise) {
            auto noise = rig->AddComponent<CameraNoise>();
            noise->amplitudeGain = 0;
            noise->profile = NoiseProfile::Create("shake");
            noise->profile->SetPositionY({{7, 1, 0}});
        }

        const auto managerObject = SceneObject::Create("CameraManager");
        // The references are set while the object is inactive, so the manager first becomes active
        // with its fields filled.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<CameraManager>();
        if (!missing.lightCam) SetReference(*manager, "lightCam", lightCam);
        if (!missing.vc) SetReference(*manager, "vc", vc);
        if (!missing.lightRT) SetReference(*manager, "lightRT", lightRT);
        managerObject->SetActive(true);
    }

    // Looked up through vc at the moment of the call, so BuildScene must have run before.
    Ostrel::Ref<Ostrel::FollowFraming> Framing() const { return vc->GetPipelineComponent<Ostrel::FollowFraming>(); }
    Ostrel::Ref<Ostrel::CameraNoise> Noise() const { return vc->GetPipelineComponent<Ostrel::CameraNoise>(); }

    Ostrel::Ref<Ostrel::Camera> gameCamera;
    Ostrel::Ref<Ostrel::Camera> lightCam;
    Ostrel::Ref<Ostrel::RenderTexture> lightRT;
    Ostrel::Ref<Ostrel::SceneObject> rig;
    Ostrel::Ref<Ostrel::VirtualCamera> vc;
    Ostrel::Ref<CameraManager> manager;
};

}  // namespace CameraTests
