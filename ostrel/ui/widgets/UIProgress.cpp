/*
 * Drives a bar whose length and optional percent text follow one shown progress value. Setting a
 * target computes a per-frame step, wakes the object and starts the light sweep; the frame
 * callback then applies the step and redraws until it lands on the target. Setting the progress
 * directly skips the motion and draws at once. A step of zero means at rest.
 */
#include "ostrel/ui/widgets/UIProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Vector.h"
#include "ostrel/platform/tween/UiTweens.h"

OSTREL_REGISTER_TYPE(UIProgress);

// The bar starts empty, and since drawing throws without a bar transform, a missing one shows up
// already here.
void UIProgress::OnCreate() {
    SetLength(0);
    showingProgress = 0;
}

void UIProgress::SetTarProgress(float f) {
    // A target that is not a number would leave the bar and its text at "NaN%" for good.
    if (std::isnan(f)) {
        Debugger::LogError("UIProgress " + ObjectName() + ": refused a progress target that is not a number");
        return;
    }
    f = Ostrel::Mathf::Clamp01(f);
    tarProgress = f;
    // With the default 30 frames, going from 0.2 to 0.8 gives a step of 0.02. The divisor is held
    // at 1 or more so that a zero frame count cannot divide by zero.
    movePerFrame = (f - showingProgress) / static_cast<float>(std::max(arriveFrame, 1));
    // A target of practically zero neither wakes the object nor plays the sweep.
    if (f <= 0.0001f) return;
    if (const auto object = GetSceneObject(); !object->ActiveSelf()) object->SetActive(true);
    if (isChangeFlowLight) PlayFlowLight();
}

void UIProgress::DirectlySetProgress(float f) {
    if (!std::isfinite(f)) {
        Debugger::LogError("UIProgress " + ObjectName() + ": refused a progress that is not a finite number");
        return;
    }
    // The value is stored unclamped while the length is clamped, so 1.2 draws a full bar with the
    // text "120%".
    showingProgress = f;
    tarProgress = f;
    movePerFrame = 0;
    SetLength(f);
    SetText();
}

void UIProgress::OnFrame() {
    if (movePerFrame == 0) return;
    const float next = showingProgress + movePerFrame;
    // A target a few float steps away gives a step that no longer moves the value, and a shown
    // value that is not a finite number never nears the target: either arrives.
    const bool stuck = next == showingProgress || !std::isfinite(next);
    showingProgress = next;
    SetLength(showingProgress);
    SetText();
    const float left = tarProgress - showingProgress;
    // Arrival is tested ahead of time: when less than one step is left, the value lands in this
    // same frame. With a step of 0.02 and 0.01 left, it jumps the last 0.01 and does not
    // overshoot.
    if (stuck || (movePerFrame > 0 && movePerFrame > left) || (movePerFrame < 0 && movePerFrame < left)) {
        movePerFrame = 0;
        showingProgress = tarProgress;
        SetLength(tarProgress);
        if (tarProgress <= 0.001f) GetSceneObject()->SetActive(false);
        SetText();
    }
}

void UIProgress::SetText() {
    if (!progressText) return;
    // The number format "0": rounded to a whole number, halves away from zero.
    const float percent = showingProgress * 100;
    // The largest finite float has 39 digits before the point, so 64 characters hold any result.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::round(static_cast<double>(percent)));
    progressText->SetText(std::string(digits) + "%");
}

void UIProgress::SetLength(float p) {
    if (!progress) throw Ostrel::NullReferenceError("UIProgress.progress is not set");
    // Zero or less gives length 0, not minSize; anything above starts from minSize. With sizes 20
    // and 220, a progress of 0.5 gives 20 + 0.5 * 200 = 120.
    const float length = p <= 0 ? 0 : minSize + Ostrel::Mathf::Clamp01(p) * (maxSize - minSize);
    progress->SetSizeWithCurrentAnchors(axis, length);
}

void UIProgress::PlayFlowLight() {
    // The material is looked up on the first sweep and kept for later ones.
    if (!progressMat) {
        if (!progress) throw Ostrel::NullReferenceError("UIProgress.progress is not set");
        const auto image = progress->GetComponent<Ostrel::Image>();
        if (!image) throw Ostrel::NullReferenceError("UIProgress.progress has no image");
        progressMat = image->Material();
    }
    // -1 marks a property ID that has not been looked up yet.
    if (flowLightID == -1) flowLightID = Ostrel::Shader::PropertyToID("_FlowLightTweenFactor");
    // Put back to -1 first, so that a new sweep does not begin where the previous one stopped.
    progressMat->SetFloat(flowLightID, -1);
    Ostrel::Tweens::MaterialFloat(progressMat, flowLightID, 1.1f, 0.6f);
}

void UIProgress::Reflect(Ostrel::FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("minSize", minSize);
    visitor.Field("maxSize", maxSize);
    visitor.Field("progress", progress);
    visitor.Field("axis", axis);
    visitor.Field("showingProgress", showingProgress);
    visitor.Field("arriveFrame", arriveFrame);
    visitor.Field("isChangeFlowLight", isChangeFlowLight);
    visitor.Field("progressText", progressText);
}

void UIProgress::OnDestroy() { progressMat = nullptr; }
