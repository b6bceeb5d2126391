// Hit-testing one pointer against 1,000 raycast-target images under 10 canvases, beside a
// plain loop over the same screen rectangles that keeps the last one containing the point.
// The collection of the targets (once per frame with pointer events) is reported alone.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/RaycastTargets.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace {

constexpr int CanvasCount = 10;
constexpr int TargetsPerCanvas = 100;
// Points are taken in turn by i++ % PointCount, so iteration 64 is back at point 0. With a power
// of two the remainder is a plain bit mask and adds next to nothing to the measured time.
constexpr int PointCount = 64;

struct Scene {
    std::vector<Ostrel::Rect> rects;  // in hierarchy order, one canvas after another
    std::vector<Ostrel::Vector2> points;
};

Scene Build() {
    Scene scene;
    // The fixed seed makes each call of Build draw the same numbers, so the separate benchmarks
    // work on equal rectangles and points.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 1080), y(0, 1920), size(40, 240);
    for (int c = 0; c < CanvasCount; ++c) {
        auto root = Ostrel::SceneObject::CreateUI("canvas" + std::to_string(c));
        Ostrel::RefCast<Ostrel::RectTransform>(root->GetTransform())->SetSizeDelta({1080, 1920});
        // The order rises with c, as the index in rects does, so the last match in rects belongs
        // to the matching canvas with the highest order.
        root->AddComponent<Ostrel::Canvas>()->sortingOrder = c;
        root->AddComponent<Ostrel::GraphicRaycaster>();
        for (int i = 0; i < TargetsPerCanvas; ++i) {
            auto image = Ostrel::SceneObject::CreateUI("image");
            image->GetTransform()->SetParent(root->GetTransform());
            auto rect = Ostrel::RefCast<Ostrel::RectTransform>(image->GetTransform());
            // Braces evaluate left to right, so x is drawn before y; with parentheses the order
            // would be up to the compiler.
            const Ostrel::Vector2 centre{x(random), y(random)};
            const Ostrel::Vector2 extent{size(random), size(random)};
            rect->SetSizeDelta(extent);
            // Subtracting half of 1080 x 1920 turns the centre into an offset from the canvas
            // middle. Centre (100, 200) with extent (60, 80) gives position (-440, -760) here and
            // the rectangle (70, 160, 60, 80) below.
            rect->SetAnchoredPosition({centre.x - 540, centre.y - 960});
            image->AddComponent<Ostrel::Image>();
            scene.rects.push_back({centre.x - extent.x / 2, centre.y - extent.y / 2, extent.x, extent.y});
        }
    }
    // Drawn from the same generator after the rectangles, so changing either count above also
    // changes the points.
    for (int i = 0; i < PointCount; ++i) scene.points.push_back({x(random), y(random)});
    return scene;
}

void BM_RaycastTargetsHitTest(benchmark::State& state) {
    const OstrelBench::BenchPlayer bench;
    const Scene scene = Build();
    Ostrel::RaycastTargets targets;
    // Collected once before the loop, which leaves only HitTest in the timing; the scene does not
    // change afterwards.
    targets.Collect();
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = targets.HitTest(scene.points[i++ % PointCount]);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["targets"] = static_cast<double>(targets.Count());
}

void BM_PlainRectLoop(benchmark::State& state) {
    const OstrelBench::BenchPlayer bench;
    const Scene scene = Build();
    std::size_t i = 0;
    for (auto _ : state) {
        const Ostrel::Vector2 p = scene.points[i++ % PointCount];
        // Stays -1 when no rectangle contains the point. There is no early exit, since a later
        // match replaces an earlier one: matches at 3 and 250 leave 250, an image of the third
        // canvas.
        int last = -1;
        for (std::size_t r = 0; r < scene.rects.size(); ++r) {
            if (scene.rects[r].Contains(p)) last = static_cast<int>(r);
        }
        benchmark::DoNotOptimize(last);
    }
}

void BM_RaycastTargetsCollect(benchmark::State& state) {
    const OstrelBench::BenchPlayer bench;
    const Scene scene = Build();
    Ostrel::RaycastTargets targets;
    for (auto _ : state) {
        targets.Collect();
        benchmark::DoNotOptimize(targets.Count());
    }
}

BENCHMARK(BM_RaycastTargetsHitTest);
BENCHMARK(BM_PlainRectLoop);
BENCHMARK(BM_RaycastTargetsCollect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // These strings must equal the registered names; adding Iterations to a registration would
    // append a suffix to its name.
    return OstrelBench::RunWithRatios(argc, argv, {{"BM_RaycastTargetsHitTest", "BM_PlainRectLoop", 2.0}});
}
