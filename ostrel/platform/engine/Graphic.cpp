/*
 * Gives UI graphics their default mesh, material fallback and reflected fields. A graphic with no
 * material of its own shares one that the current player keeps as a service, and the base mesh is
 * a quad over the transform's rect, tinted with the graphic's colour.
 */
#include "ostrel/platform/engine/Graphic.h"

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Shader.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Graphic);
OSTREL_REGISTER_TYPE(MaskableGraphic);

namespace {
// The player's one default UI material.
struct DefaultUIMaterial {
    explicit DefaultUIMaterial(Player&) : material(Ostrel::Material::Create(Shader::Create("UI/Default"))) {
        material->SetName("Default UI Material");
    }
    Ref<Ostrel::Material> material;
};
}  // namespace

Ref<RectTransform> Graphic::GetRectTransform() const { return RefCast<RectTransform>(GetTransform()); }

Ref<Ostrel::Material> Graphic::Material() const { return material_ ? material_ : DefaultGraphicMaterial(); }

Ref<Ostrel::Material> Graphic::DefaultGraphicMaterial() {
    // The shared material lives in a player's service, so with no player the answer is none, and
    // Material() passes that on.
    if (Player::CurrentOrNull() == nullptr) return {};
    return Player::Current().Service<DefaultUIMaterial>().material;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const auto rect = GetRectTransform();
    const Ostrel::Rect r = rect ? rect->Rect() : Ostrel::Rect{};
    // Corners run bottom-left, top-left, top-right, bottom-right. The index triples below rely on
    // this order: both triangles share the diagonal from corner 0 to corner 2.
    vh.AddVert({{r.XMin(), r.YMin(), 0}, color_, {0, 0}});
    vh.AddVert({{r.XMin(), r.YMax(), 0}, color_, {0, 1}});
    vh.AddVert({{r.XMax(), r.YMax(), 0}, color_, {1, 1}});
    vh.AddVert({{r.XMax(), r.YMin(), 0}, color_, {1, 0}});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("color", color_);
    visitor.Field("material", material_);
    visitor.Field("raycastTarget", raycastTarget);
}

void MaskableGraphic::Reflect(FieldVisitor& visitor) {
    Graphic::Reflect(visitor);
    visitor.Field("maskable", maskable);
}

}  // namespace Ostrel
