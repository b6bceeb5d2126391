// One frame of one virtual camera (follow framing and noise) driving the main camera,
// beside the same position, rotation and size computed and written by hand. A second pair
// measures the whole frame of the player with each of the two on its end-of-frame step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/vcam/CameraNoise.h"
#include "ostrel/platform/vcam/FollowFraming.h"
#include "ostrel/platform/vcam/VirtualCamera.h"
#include "ostrel/platform/vcam/VirtualCameraDriver.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr float ScreenY = 0.63f;
constexpr float Size = 8.889f;
// The wave peaks at Gain * Amplitude = 0.1 world units either side of the framed height.
constexpr float Gain = 0.2f;
constexpr float Frequency = 7;
constexpr float Amplitude = 0.5f;
constexpr float Distance = 10;

struct Scene {
    Ostrel::Ref<Ostrel::Camera> camera;
    Ostrel::Ref<Ostrel::Transform> target;
};

Scene MakeCameraAndTarget() {
    const auto cameraObject = Ostrel::SceneObject::Create("Main Camera");
    auto camera = cameraObject->AddComponent<Ostrel::Camera>();
    camera->isMainCamera = true;
    const auto target = Ostrel::SceneObject::Create("Player")->GetTransform();
    target->SetPosition({1, 2, 0});
    return {camera, target};
}

// Framing and noise sit on the same object as the virtual camera, so destroying the returned
// component's scene object removes the whole rig.
Ostrel::Ref<Ostrel::VirtualCamera> MakeRig(const Ostrel::Ref<Ostrel::Transform>& target) {
    const auto rig = Ostrel::SceneObject::Create("CM vcam");
    auto vcam = rig->AddComponent<Ostrel::VirtualCamera>();
    vcam->follow = target;
    vcam->lens.orthographicSize = Size;
    rig->AddComponent<Ostrel::FollowFraming>()->screenY = ScreenY;
    auto noise = rig->AddComponent<Ostrel::CameraNoise>();
    noise->profile = Ostrel::NoiseProfile::Create("shake");
    noise->profile->SetPositionY({{Frequency, Amplitude, 0}});
    noise->amplitudeGain = Gain;
    return vcam;
}

// The same view by hand: target framed at the screen point, plus the noise wave.
struct HandCamera {
    float screenX = 0.5f;
    float screenY = ScreenY;
    // Kept in double because it grows by a small step on every call; a float sum would lose more
    // of each step as it grows.
    double noiseTime = 0;
    void Drive(Ostrel::Camera& camera, const Ostrel::Transform& target, float deltaTime) {
        noiseTime += deltaTime;
        const Ostrel::Vector3 t = target.Position();
        const double cycles = Frequency * noiseTime;
        // Keeps only the fraction of the current cycle, so the float sine gets a small argument
        // however long the run lasts. At 0.25 s, 7 * 0.25 = 1.75 cycles leaves 0.75, the sine is
        // -1 and the shake is -0.1. The cast truncates, which equals rounding down only while the
        // time is not negative.
        const auto turn = static_cast<float>(cycles - static_cast<double>(static_cast<long long>(cycles)));
        const float shake = Gain * Amplitude * std::sin(2 * std::numbers::pi_v<float> * turn);
        // Orthographic size is half the view height, so 2 * Size is the full height and the aspect
        // turns it into the width. With screenX at 0.5 the offset is zero.
        const float x = t.x - (screenX - 0.5f) * 2 * Size * camera.Aspect();
        const auto transform = camera.GetTransform();
        // The camera moves opposite to the wanted screen offset. For screenY 0.63 it rises by 0.13
        // * 17.778, about 2.31, so a target at y = 2 puts it near 4.31 before shake and the target
        // shows below the centre.
        transform->SetPosition({x, t.y + (screenY - 0.5f) * 2 * Size + shake, t.z - Distance});
        transform->SetRotation(Ostrel::Quaternion::Identity());
        camera.orthographicSize = Size;
    }
};

class HandDriver : public Ostrel::Component {
    OSTREL_OBJECT(HandDriver, Ostrel::Component)

public:
    HandDriver() = default;
    Ostrel::Ref<Ostrel::Transform> target;

protected:
    // Both pointers are dereferenced unchecked: this component must share an object with a camera,
    // and target must be set before the first frame ends.
    void OnFrameEnd() override { hand.Drive(*GetComponent<Ostrel::Camera>(), *target, Ostrel::Time::DeltaTime()); }

private:
    HandCamera hand;
};

void BM_VirtualCamera(benchmark::State& state) {
    const Scene scene = MakeCameraAndTarget();
    const auto vcam = MakeRig(scene.target);
    Ostrel::Camera& camera = *scene.camera;
    const auto transform = camera.GetTransform();
    for (auto _ : state) {
        // What the driver does at the end of a frame.
        Ostrel::VirtualCamera* active = Ostrel::VirtualCameraDriver::ActiveVirtualCamera().Get();
        // The fixed step replaces the player's clock, since no frame is ticked in this loop.
        const Ostrel::CameraState& s = active->ComputeState(Frame, camera.Aspect());
        transform->SetPosition(s.FinalPosition());
        transform->SetRotation(s.FinalOrientation());
        camera.orthographicSize = s.lens.orthographicSize;
        // Makes the compiler treat the written values as observed, so the stores stay in every
        // iteration.
        benchmark::ClobberMemory();
    }
    // The library may call this function several times with growing iteration counts, and all runs
    // share one player, so objects left here would still be there in the next run.
    Ostrel::DestroyImmediate(vcam->GetSceneObject());
    Ostrel::DestroyImmediate(scene.camera->GetSceneObject());
    Ostrel::DestroyImmediate(scene.target->GetSceneObject());
}

void BM_HandCamera(benchmark::State& state) {
    const Scene scene = MakeCameraAndTarget();
    HandCamera hand;
    benchmark::DoNotOptimize(hand);  // framing read at run time, as a component's fields are
    for (auto _ : state) {
        hand.Drive(*scene.camera, *scene.target, Frame);
        benchmark::ClobberMemory();
    }
    Ostrel::DestroyImmediate(scene.camera->GetSceneObject());
    Ostrel::DestroyImmediate(scene.target->GetSceneObject());
}

void BM_FrameWithVirtualCamera(benchmark::State& state) {
    const Scene scene = MakeCameraAndTarget();
    scene.camera->GetSceneObject()->AddComponent<Ostrel::VirtualCameraDriver>();
    const auto vcam = MakeRig(scene.target);
    auto& player = Ostrel::Player::Current();
    // One frame before the loop keeps the first frame after setup out of the timing.
    player.Tick();
    for (auto _ : state) player.Tick();
    Ostrel::DestroyImmediate(vcam->GetSceneObject());
    Ostrel::DestroyImmediate(scene.camera->GetSceneObject());
    Ostrel::DestroyImmediate(scene.target->GetSceneObject());
}

void BM_FrameWithHandCamera(benchmark::State& state) {
    const Scene scene = MakeCameraAndTarget();
    // The target is assigned before any tick can reach OnFrameEnd.
    scene.camera->GetSceneObject()->AddComponent<HandDriver>()->target = scene.target;
    auto& player = Ostrel::Player::Current();
    player.Tick();
    for (auto _ : state) player.Tick();
    Ostrel::DestroyImmediate(scene.camera->GetSceneObject());
    Ostrel::DestroyImmediate(scene.target->GetSceneObject());
}

BENCHMARK(BM_VirtualCamera);
BENCHMARK(BM_HandCamera);
BENCHMARK(BM_FrameWithVirtualCamera);
BENCHMARK(BM_FrameWithHandCamera);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, because they create objects in the current player and
    // tick it.
    const OstrelBench::BenchPlayer bench(OstrelBench::TemporaryPlayerOptions("bench-vcam"));
    return OstrelBench::RunWithRatios(
        argc, argv,
        {{"BM_VirtualCamera", "BM_HandCamera", 2.0}, {"BM_FrameWithVirtualCamera", "BM_FrameWithHandCamera", 2.0}});
}
