/*
 * Answers a canvas's drawing area and unit scale by asking its root canvas. PixelRect and
 * ScaleFactor both start from RootCanvas, so a nested canvas's own renderMode, worldCamera and
 * scaleFactor have no effect on them. The root is looked up through the transform parents on each
 * call and is not stored, so reparenting needs no update here.
 */
#include "ostrel/platform/engine/Canvas.h"

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/CanvasScaler.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Canvas);

Ref<Canvas> Canvas::RootCanvas() const {
    Ref<Canvas> root = Ref<Canvas>::From(const_cast<Canvas*>(this));
    auto transform = GetTransform();
    if (!transform) return root;
    // Goes on to the top instead of stopping at the first canvas found; parents without a canvas
    // in between do not end the search.
    for (auto t = transform->Parent(); t; t = t->Parent()) {
        if (auto canvas = t->GetComponent<Canvas>()) root = canvas;
    }
    return root;
}

bool Canvas::IsRootCanvas() const { return RootCanvas().Raw() == this; }

Rect Canvas::PixelRect() const {
    const auto root = RootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera) {
        return root->worldCamera->PixelRect();
    }
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    const auto root = RootCanvas();
    // A world space root uses its plain scaleFactor even when it has an enabled scaler.
    if (root->renderMode != RenderMode::WorldSpace) {
        if (auto scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
            return scaler->ComputeScaleFactor();
        }
    }
    return root->scaleFactor;
}

void Canvas::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("sortingOrder", sortingOrder);
    visitor.Field("overrideSorting", overrideSorting);
    visitor.Field("sortingLayerName", sortingLayerName);
    visitor.Field("scaleFactor", scaleFactor);
    visitor.Field("renderMode", renderMode);
    visitor.Field("worldCamera", worldCamera);
    visitor.Field("planeDistance", planeDistance);
}

}  // namespace Ostrel
