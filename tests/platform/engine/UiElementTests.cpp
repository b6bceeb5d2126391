/*
 * Exercises UI building blocks on scene objects inside the fixture's player: nested canvases and
 * their scale, materials and shaders, button events, graphics and an orthographic camera. Objects
 * are made through SceneObject, get their components from AddComponent and are linked through
 * their transforms, so canvas results depend on the hierarchy at the time of the call. Handles
 * convert to bool, and a false one means nothing was found or the object has been destroyed.
 * Expected pixel values build on the fixture's 1080 x 1920 screen unless a test resizes it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasScaler.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Text.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

class UiElementTest : public Testing::PlayerFixture {
protected:
    static Ref<SceneObject> Child(const std::string& name, const Ref<SceneObject>& parent) {
        auto object = SceneObject::CreateUI(name);
        object->GetTransform()->SetParent(parent->GetTransform());
        return object;
    }
};

TEST_F(UiElementTest, RootCanvasIsTheTopMostCanvasAmongAncestors) {
    auto root = SceneObject::CreateUI("root");
    auto rootCanvas = root->AddComponent<Canvas>();
    // This object has no canvas, so the search from inner has to go on past it to reach root.
    auto plain = Child("plain", root);
    auto window = Child("window", plain);
    auto windowCanvas = window->AddComponent<Canvas>();
    auto inner = Child("inner", window);
    auto innerCanvas = inner->AddComponent<Canvas>();

    EXPECT_EQ(innerCanvas->RootCanvas(), rootCanvas);
    EXPECT_EQ(windowCanvas->RootCanvas(), rootCanvas);
    EXPECT_EQ(rootCanvas->RootCanvas(), rootCanvas);
    EXPECT_TRUE(rootCanvas->IsRootCanvas());
    EXPECT_FALSE(innerCanvas->IsRootCanvas());

    // Cut loose from root, window becomes the top of its own tree and its canvas the root for
    // inner.
    window->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(innerCanvas->RootCanvas(), windowCanvas);
    DestroyImmediate(window);
    // Destroying window takes its children along, and the handle still held here turns false at
    // once, without a frame step.
    EXPECT_FALSE(innerCanvas);
}

TEST_F(UiElementTest, ScaleFactorComesFromTheRootCanvasScaler) {
    auto root = SceneObject::CreateUI("root");
    auto canvas = root->AddComponent<Canvas>();
    auto nested = Child("nested", root)->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 1);
    canvas->scaleFactor = 1.5f;
    // The nested canvas reports the factor of its root, not one of its own.
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 1.5f);

    auto scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {540, 960};  // half of the 1080 x 1920 screen
    // 1080 / 540 and 1920 / 960 are both 2, so the width-height match has no influence yet.
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2);
    Screen::SetSize(1080, 960);  // width ratio 2, height ratio 1
    // A match of 1 uses the height ratio alone: 960 / 960 = 1.
    scaler->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    // Halfway, the two ratios are blended as a geometric mean: sqrt(2 * 1) = 1.41421, where a
    // plain average would give 1.5.
    scaler->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->ScaleFactor(), 1.41421f, 1e-4f);
    scaler->SetEnabled(false);
    // With the scaler disabled, the canvas falls back to the 1.5 set on it before the scaler was
    // added.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);

    // The rectangle is in screen pixels and is not divided by the scale factor; dividing by 1.5
    // would give 720 x 640.
    const Rect pixels = nested->PixelRect();
    EXPECT_FLOAT_EQ(pixels.width, 1080);
    EXPECT_FLOAT_EQ(pixels.height, 960);
}

TEST_F(UiElementTest, MaterialPropertiesByNameAndId) {
    auto shader = Shader::Create("UI/Test", {"_Declared"});
    auto material = Material::Create(shader);
    // An id stands for a name: asking again for the same name gives the same id, and both forms
    // reach the same stored value.
    const int id = Shader::PropertyToID("_UIGray");
    EXPECT_EQ(Shader::PropertyToID("_UIGray"), id);
    EXPECT_NE(Shader::PropertyToID("_Other"), id);
    EXPECT_EQ(Shader::PropertyName(id), "_UIGray");

    // A property counts as present once the shader declares it or a value has been set; until then
    // reading it gives 0 and does not add it.
    EXPECT_FALSE(material->HasProperty("_UIGray"));
    EXPECT_TRUE(material->HasProperty("_Declared"));
    EXPECT_FLOAT_EQ(material->GetFloat(id), 0);
    material->SetFloat(id, 1);
    EXPECT_TRUE(material->HasProperty("_UIGray"));
    EXPECT_FLOAT_EQ(material->GetFloat("_UIGray"), 1);
    material->SetFloat("_UIGray", -1);
    EXPECT_FLOAT_EQ(material->GetFloat(id), -1);

    material->SetVector("_Center", {0.5f, 0.5f, 0, 0});
    EXPECT_EQ(material->GetVector("_Center"), (Vector4{0.5f, 0.5f, 0, 0}));
    material->SetColor("_Tint", Color{1, 0, 0, 0.5f});
    EXPECT_EQ(material->GetColor("_Tint"), (Color{1, 0, 0, 0.5f}));
    auto texture = Texture::Create("light", 256, 128);
    material->SetTexture("_MainTex", texture);
    EXPECT_EQ(material->GetTexture("_MainTex"), texture);
    EXPECT_EQ(material->ShaderName(), "UI/Test");

    auto copy = Material::CreateCopy(material);
    copy->SetFloat(id, 5);
    // The copy has its own values, so the 5 written to it leaves the -1 in the source.
    EXPECT_FLOAT_EQ(material->GetFloat(id), -1);
    // _Center holds a vector, so reading it as a float gives 0 instead of one of its components.
    EXPECT_FLOAT_EQ(copy->GetFloat("_Center"), 0);
    EXPECT_EQ(copy->GetVector("_Center"), (Vector4{0.5f, 0.5f, 0, 0}));
}

TEST_F(UiElementTest, ShadersAreFoundByNameAfterRegistration) {
    EXPECT_FALSE(Shader::Find("UI/TopTrans"));
    auto shader = Shader::Create("UI/TopTrans");
    Shader::Register(shader);
    EXPECT_EQ(Shader::Find("UI/TopTrans"), shader);
    auto replacement = Shader::Create("UI/TopTrans");
    Shader::Register(replacement);
    // Both shaders have the same name, so the handles are compared to show that the later
    // registration won.
    EXPECT_EQ(Shader::Find("UI/TopTrans"), replacement);
    Shader::Unregister("UI/TopTrans");
    // Unregistering does not bring back the shader that was replaced.
    EXPECT_FALSE(Shader::Find("UI/TopTrans"));
    EXPECT_THROW(Shader::Register(nullptr), NullReferenceError);
}

TEST_F(UiElementTest, GlobalShaderParametersAreKeptPerPlayer) {
    auto rt = RenderTexture::Create("lightRT", 512, 256);
    Shader::SetGlobalTexture("_LightRT", rt);
    Shader::SetGlobalFloat("_LightRTScale", 1.2f);
    Shader::SetGlobalVector(Shader::PropertyToID("_LightCamProperty"), {1, 2, 3, 4});
    EXPECT_EQ(Shader::GetGlobalTexture("_LightRT"), rt);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_LightRTScale")), 1.2f);
    EXPECT_EQ(Shader::GetGlobalVector("_LightCamProperty"), (Vector4{1, 2, 3, 4}));

    // Global parameters live as long as the player. A new one starts without them: no texture, and
    // 0 for the float.
    player.reset();
    player = std::make_unique<Player>(MakeOptions());
    EXPECT_FALSE(Shader::GetGlobalTexture("_LightRT"));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightRTScale"), 0);
}

TEST_F(UiElementTest, ButtonListenersAddRemoveAndInvoke) {
    auto button = SceneObject::CreateUI("button")->AddComponent<Button>();
    std::vector<std::string> calls;
    const int first = button->onClick.AddListener([&] { calls.push_back("first"); });
    // An exception from a listener is caught and logged, and the listeners after it still run.
    button->onClick.AddListener([&] { throw std::runtime_error("listener failed"); });
    // Declared before the lambda because the id is known only after AddListener returns; the
    // capture by reference reads it later, at click time.
    int selfRemoving = 0;
    selfRemoving = button->onClick.AddListener([&] {
        calls.push_back("once");
        // Removing a listener from within its own call must not make the running round skip the
        // next one, so "last" is still expected.
        button->onClick.RemoveListener(selfRemoving);
    });
    button->onClick.AddListener([&] { calls.push_back("last"); });

    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "last"}));
    EXPECT_TRUE(log->Contains("listener failed"));

    calls.clear();
    button->onClick.RemoveListener(first);
    // The throwing listener is still registered and throws again; only "last" leaves a record, as
    // "first" and "once" are gone.
    button->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"last"}));

    calls.clear();
    button->interactable = false;
    button->Click();
    // Made interactable again, so the second click tests the disabled component alone.
    button->interactable = true;
    button->SetEnabled(false);
    button->Click();
    EXPECT_TRUE(calls.empty());
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
}

TEST_F(UiElementTest, GraphicsKeepColourMaterialAndFill) {
    auto object = SceneObject::CreateUI("image");
    auto image = object->AddComponent<Image>();
    EXPECT_EQ(image->Color(), Color::White());
    EXPECT_TRUE(image->raycastTarget);
    // The fill amount is clamped, so 1.5 is stored as 1.
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    auto material = Material::Create(Shader::Create("UI/Gray"));
    image->SetMaterial(material);
    EXPECT_EQ(image->Material(), material);
    EXPECT_TRUE(image->GetRectTransform());

    auto text = SceneObject::CreateUI("label")->AddComponent<Text>();
    text->SetText("46%");
    EXPECT_EQ(text->GetText(), "46%");
    EXPECT_NE(TypeRegistry::Instance().Find("Ostrel.Text"), nullptr);
    // Graphic is known as a type but serves only as a base; concrete types such as Image and Text
    // are the ones to add.
    EXPECT_FALSE(TypeOf<Graphic>().CanCreate());
}

TEST_F(UiElementTest, OrthographicCameraMapsWorldAndScreen) {
    auto object = SceneObject::Create("camera");
    auto camera = object->AddComponent<Camera>();
    object->GetTransform()->SetPosition({1, 2, -10});
    // The size is half the visible height: 10 units cover 1920 pixels, which makes 192 pixels per
    // unit in both directions.
    camera->orthographicSize = 5;  // 10 units high, 5.625 wide on 1080 x 1920

    const Vector3 centre = camera->WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    // The z of a screen point is the distance from the camera, here from -10 to 0.
    EXPECT_NEAR(centre.z, 10, 1e-3f);
    // From the centre this is 2.8125 * 192 = 540 pixels to the right and 5 * 192 = 960 up, the far
    // corner of the screen.
    const Vector3 corner = camera->WorldToScreenPoint({1 + 2.8125f, 7, 0});
    EXPECT_NEAR(corner.x, 1080, 1e-2f);
    EXPECT_NEAR(corner.y, 1920, 1e-2f);

    // The way back: (270 - 540) / 192 = -1.40625 and (480 - 960) / 192 = -2.5, both added to the
    // camera position; the distance 10 leads to z = 0.
    const Vector3 world = camera->ScreenToWorldPoint({270, 480, 10});
    EXPECT_NEAR(world.x, 1 - 1.40625f, 1e-4f);
    EXPECT_NEAR(world.y, 2 - 2.5f, 1e-4f);
    EXPECT_NEAR(world.z, 0, 1e-4f);

    camera->targetTexture = RenderTexture::Create("rt", 512, 256);
    // A target texture takes the place of the screen, so the aspect becomes 512 / 256 = 2.
    EXPECT_EQ(camera->PixelRect(), (Rect{0, 0, 512, 256}));
    EXPECT_FLOAT_EQ(camera->Aspect(), 2);

    EXPECT_FALSE(Camera::Main());
    camera->isMainCamera = true;
    EXPECT_EQ(Camera::Main(), camera);
    // The main camera must also be on an active object; the flag alone is not enough.
    object->SetActive(false);
    EXPECT_FALSE(Camera::Main());
}

}  // namespace
