#pragma once

#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/ParticleSystem.h"
#include "ostrel/platform/engine/PointerEventData.h"
#include "ostrel/platform/engine/PointerHandlers.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/Tween.h"

// A tactile press for a UI button: while a pointer is down the target shrinks, on release it
// grows back and an optional particle effect plays. Runs on unscaled time; a button that is
// not interactable gets no effect. It never raises the button's click itself.
class ButtonClickScale : public Ostrel::Component,
                         public Ostrel::IPointerDownHandler,
                         public Ostrel::IPointerUpHandler {
    OSTREL_OBJECT(ButtonClickScale, Ostrel::Component)

public:
    ButtonClickScale() = default;

    void OnPointerDown(Ostrel::PointerEventData& eventData) override;
    void OnPointerUp(Ostrel::PointerEventData& eventData) override;
    // Press, then release once the press tween has completed.
    void SimulateClick();

    float normalScale = 1;
    float clickDownScale = 0.9f;
    // Seconds of each scale tween, whatever the distance.
    float tweenTime = 0.2f;
    Ostrel::Ref<Ostrel::ParticleSystem> clickParticle;
    // The object that scales; the own transform when unset at the start callback.
    Ostrel::Ref<Ostrel::Transform> scaleTar;
    // Gates the effect by its interactable flag; the button on the own object when unset.
    Ostrel::Ref<Ostrel::Button> btn;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    // The start callback's defaults, also taken by a press that comes before it (a click
    // simulated in the frame the button was made).
    void FillUnsetTargets();
    bool Gate() const;
    void Press();
    void Release();
    Ostrel::Tween ScaleTo(float scale);

    Ostrel::Tween scaleDownT;
    Ostrel::Tween scaleUpT;
};
