/*
 * Checks how UIGray turns the graphics of a panel gray by giving them one shared material with the
 * UI/Gray shader and writing its _UIGray switch. The first SetIsGray waits for the shader from the
 * catalog, so tests hold the returned operation and run frames until it is done; later calls
 * complete at once. The material own marks a graphic the widget has not taken over. AddGrayShader
 * has to run before a call that is expected to find the shader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Text.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/widgets/GrayExtensions.h"
#include "ostrel/ui/widgets/UIGray.h"

using namespace Ostrel;

namespace {

class UIGrayTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The switch of this material reads 0 until something writes it, which differs from both
        // states UIGray writes (1 for gray, -1 for normal). A stray write to a graphic's original
        // material therefore shows up.
        own = Material::Create(Shader::Create("Own"));
    }

    // Kept out of SetUp because one test needs a call made while no catalog holds the shader. The
    // final ASSERT returns from this helper alone: after a failed load the calling test still goes
    // on.
    void AddGrayShader() {
        ContentPackBuilder pack("ui");
        pack.Add({"UIGrayShader", "shader", "UIGrayShader.json"},
                 std::string_view(R"({"name": "UI/Gray", "properties": ["_UIGray"]})"));
        auto added = Catalog::Current().AddCatalog(pack.ToMemorySource());
        for (int i = 0; i < 10 && !added.IsDone(); ++i) Step();
        ASSERT_EQ(added.Status(), OperationStatus::Succeeded) << added.Error();
    }

    // A panel with an image and, below it, a text; both start with the material own.
    Ref<SceneObject> Panel(const std::string& name) {
        auto panel = SceneObject::CreateUI(name);
        auto image = panel->AddComponent<Image>();
        image->SetMaterial(own);
        auto label = SceneObject::CreateUI(name + " label");
        label->GetTransform()->SetParent(panel->GetTransform());
        label->AddComponent<Text>()->SetMaterial(own);
        return panel;
    }

    // MaskableGraphic is the common type of Image and Text here, so one lookup serves both the
    // panel and its label.
    static Ref<Material> MaterialOf(const Ref<SceneObject>& object) {
        return object->GetComponent<MaskableGraphic>()->Material();
    }
    // Works only while the label is still the panel's first child, so a test that detaches it must
    // fetch it beforehand.
    static Ref<SceneObject> Label(const Ref<SceneObject>& panel) {
        return panel->GetTransform()->GetChild(0)->GetSceneObject();
    }
    static float Switch(const Ref<Material>& material) { return material->GetFloat("_UIGray"); }

    // A running total, so tests compare it with a value taken earlier. An unchanged total proves
    // that a call was served without building an asset again.
    std::uint64_t Builds() const { return Catalog::Current().AssetBuilds(); }

    Ref<Material> own;
};

TEST_F(UIGrayTest, FirstCallSharesOneNewMaterialAndLaterCallsOnlySwitch) {
    AddGrayShader();
    auto panel = Panel("panel");
    auto gray = panel->AddComponent<UIGray>();

    const auto builds = Builds();
    auto first = gray->SetIsGray(true);
    EXPECT_FALSE(first.IsCompleted());
    RunUntilDone(first);
    // The one build is the shader; the material made from it does not count as a catalog asset.
    EXPECT_EQ(Builds(), builds + 1);

    const auto shared = MaterialOf(panel);
    ASSERT_TRUE(shared);
    EXPECT_NE(shared, own);
    EXPECT_EQ(shared->ShaderName(), "UI/Gray");
    EXPECT_EQ(MaterialOf(Label(panel)), shared);
    EXPECT_EQ(Switch(shared), 1);

    auto second = gray->SetIsGray(false);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(Switch(shared), -1);
    EXPECT_EQ(MaterialOf(panel), shared);
    EXPECT_EQ(Builds(), builds + 1);
    EXPECT_EQ(Switch(own), 0);
}

TEST_F(UIGrayTest, EachWidgetMakesItsOwnMaterialFromTheCachedShader) {
    AddGrayShader();
    auto a = Panel("a");
    auto b = Panel("b");
    auto first = a->AddComponent<UIGray>()->SetIsGray(true);
    RunUntilDone(first);
    const auto builds = Builds();
    auto second = b->AddComponent<UIGray>()->SetIsGray(false);
    // The shader is already cached by the first widget, so even this widget's first call has
    // nothing to wait for.
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(Builds(), builds);
    // Separate materials are what let a be gray (1) while b is normal (-1); with one material for
    // both, the later call would switch the two panels together.
    EXPECT_NE(MaterialOf(a), MaterialOf(b));
    EXPECT_EQ(MaterialOf(a)->GetShader(), MaterialOf(b)->GetShader());
    EXPECT_EQ(Switch(MaterialOf(a)), 1);
    EXPECT_EQ(Switch(MaterialOf(b)), -1);
}

TEST_F(UIGrayTest, CallsDuringTheShaderWaitEndInTheLatestRequestedState) {
    AddGrayShader();
    auto panel = Panel("panel");
    auto gray = panel->AddComponent<UIGray>();
    auto first = gray->SetIsGray(true);
    // A call made while the shader is loading just replaces the wanted state and completes without
    // waiting. The last of the three asks for false, so the end state is -1 although the pending
    // first call asked for true.
    for (const bool state : {false, true, false}) {
        auto during = gray->SetIsGray(state);
        EXPECT_TRUE(during.IsCompleted());
    }
    // Nothing is written to the graphics' own material meanwhile.
    EXPECT_EQ(Switch(own), 0);
    RunUntilDone(first);
    EXPECT_EQ(Switch(MaterialOf(panel)), -1);
    EXPECT_EQ(Switch(own), 0);

    auto after = gray->SetIsGray(true);
    EXPECT_EQ(Switch(MaterialOf(panel)), 1);
}

TEST_F(UIGrayTest, AWidgetDestroyedDuringTheShaderWaitLeavesItsGraphicsAlone) {
    AddGrayShader();
    auto panel = Panel("panel");
    auto label = Label(panel);
    auto first = panel->AddComponent<UIGray>()->SetIsGray(true);
    label->GetTransform()->SetParent(nullptr);  // the label outlives the widget's object
    DestroyImmediate(panel);
    // The wait is run to its end with the widget already gone, so that the part after the wait has
    // to notice this and touch nothing.
    RunUntilDone(first);
    EXPECT_EQ(MaterialOf(label), own);
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(UIGrayTest, NoActiveGraphicDoesNothingUntilACallFindsOne) {
    AddGrayShader();
    auto holder = SceneObject::CreateUI("holder");
    auto label = SceneObject::CreateUI("label");
    label->GetTransform()->SetParent(holder->GetTransform());
    label->AddComponent<Text>()->SetMaterial(own);
    label->SetActive(false);
    auto gray = holder->AddComponent<UIGray>();

    auto none = gray->SetIsGray(true);
    EXPECT_TRUE(none.IsCompleted());
    // With no active graphic the shader is not even requested, and the next call still counts as a
    // first one.
    EXPECT_FALSE(ABResourcesMgr::Instance().IsCached("UIGrayShader"));
    EXPECT_EQ(MaterialOf(label), own);

    label->SetActive(true);
    auto later = gray->SetIsGray(true);
    RunUntilDone(later);
    EXPECT_NE(MaterialOf(label), own);
    EXPECT_EQ(Switch(MaterialOf(label)), 1);
}

TEST_F(UIGrayTest, AGraphicInactiveAtTheFirstCallKeepsItsOwnMaterial) {
    AddGrayShader();
    auto panel = Panel("panel");
    auto label = Label(panel);
    label->SetActive(false);
    auto gray = panel->AddComponent<UIGray>();
    auto first = gray->SetIsGray(true);
    RunUntilDone(first);
    const auto shared = MaterialOf(panel);
    EXPECT_EQ(MaterialOf(label), own);

    // Without the image, the label is the first graphic: its own material gets the switch.
    label->SetActive(true);
    // Destroyed immediately so that the next call, made in the same frame, no longer finds the
    // image.
    DestroyImmediate(panel->GetComponent<Image>());
    auto second = gray->SetIsGray(false);
    // The switch goes to the material of whichever graphic is found first at the time of the call,
    // not to a remembered one. So own changes to -1 while the shared material stays at 1.
    EXPECT_EQ(Switch(own), -1);
    EXPECT_EQ(Switch(shared), 1);
}

TEST_F(UIGrayTest, AMissingShaderLeavesTheGraphicsAndIsRetried) {
    auto panel = Panel("panel");
    auto gray = panel->AddComponent<UIGray>();
    auto first = gray->SetIsGray(true);
    RunUntilDone(first);
    EXPECT_EQ(MaterialOf(panel), own);
    EXPECT_EQ(Switch(own), 0);
    EXPECT_EQ(log->Errors().size(), 1u);

    AddGrayShader();
    // The failed load must not be remembered: the same widget asks again and now gets its
    // material.
    auto retry = gray->SetIsGray(true);
    RunUntilDone(retry);
    EXPECT_NE(MaterialOf(panel), own);
    EXPECT_EQ(Switch(MaterialOf(panel)), 1);
}

TEST_F(UIGrayTest, SetGrayAddsTheWidgetOnceAndIgnoresNone) {
    AddGrayShader();
    auto panel = Panel("panel");
    const auto image = panel->GetComponent<Image>();
    Game::MethodExtensions::SetGray(image, true);
    ASSERT_EQ(panel->GetComponents<UIGray>().size(), 1u);
    // SetGray hands back no operation to wait on, so a few frames are given for the shader to
    // arrive.
    Step(5);
    EXPECT_EQ(Switch(MaterialOf(panel)), 1);
    Game::MethodExtensions::SetGray(image, false);
    EXPECT_EQ(panel->GetComponents<UIGray>().size(), 1u);
    EXPECT_EQ(Switch(MaterialOf(panel)), -1);
    Game::MethodExtensions::SetGray(nullptr, true);
    EXPECT_TRUE(log->Errors().empty());
}

}  // namespace
