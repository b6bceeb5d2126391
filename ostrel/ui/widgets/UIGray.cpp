#include "ostrel/ui/widgets/UIGray.h"

#include <exception>
#include <vector>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/engine/Graphic.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/SceneObject.h"

OSTREL_REGISTER_TYPE(UIGray);

Ostrel::Task<> UIGray::SetIsGray(bool isGray) {
    const std::vector<Ostrel::Ref<Ostrel::MaskableGraphic>> graphics =
        GetSceneObject()->GetComponentsInChildren<Ostrel::MaskableGraphic>();
    if (graphics.empty()) co_return;

    if (waitingForGrayMat) {
        requestedGray = isGray;
        co_return;
    }
    if (!hasSetGrayMat) {
        hasSetGrayMat = true;
        waitingForGrayMat = true;
        requestedGray = isGray;
        Ostrel::Ref<Ostrel::Shader> shader;
        try {
            shader = co_await ABResourcesMgr::Instance().LoadResource<Ostrel::Shader>("UIGrayShader");
        } catch (...) {
            waitingForGrayMat = false;
            hasSetGrayMat = false;
            throw;
        }
        waitingForGrayMat = false;
        // Without the shader (the content manager has logged why) the graphics keep their own
        // materials, and the next call tries again.
        if (!shader) {
            hasSetGrayMat = false;
            co_return;
        }
        if (IsDestroyed()) co_return;
        const auto grayMat = Ostrel::Material::Create(shader);
        for (const auto& graphic : graphics) {
            if (graphic) graphic->SetMaterial(grayMat);
        }
        isGray = requestedGray;
        if (!graphics.front()) {
            grayMat->SetFloat(uiGrayID, isGray ? 1.0f : -1.0f);
            co_return;
        }
    }

    // The graphics share the widget's material, so the first one's switch is everyone's.
    if (const auto material = graphics.front()->Material()) material->SetFloat(uiGrayID, isGray ? 1.0f : -1.0f);
}
