#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Text.h"

// A progress bar: the bar's length follows the shown progress (0..1), which moves toward a
// new target by a fixed step per frame, with an optional percent text and a light sweep over
// the bar on each new target. It shows itself for a target above 0.0001 and hides itself
// when it comes to rest at 0.001 or less. A step too small to move the shown value (a target a
// few float steps away) arrives on the target at once.
class UIProgress : public Ostrel::Component {
    OSTREL_OBJECT(UIProgress, Ostrel::Component)

public:
    UIProgress() = default;

    void SetTarProgress(float f);
    void DirectlySetProgress(float f);

    float minSize = 0;
    float maxSize = 0;
    // Required: the bar whose length is set.
    Ostrel::Ref<Ostrel::RectTransform> progress;
    Ostrel::RectTransform::Axis axis = Ostrel::RectTransform::Axis::Horizontal;
    float showingProgress = 0;
    // Frames to reach a new target; below 1 counts as 1.
    int arriveFrame = 30;
    bool isChangeFlowLight = true;
    Ostrel::Ref<Ostrel::Text> progressText;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    friend struct UIProgressTestAccess;

    void SetText();
    void SetLength(float p);
    void PlayFlowLight();

    float tarProgress = 0;
    float movePerFrame = 0;
    Ostrel::Ref<Ostrel::Material> progressMat;
    int flowLightID = -1;
};
