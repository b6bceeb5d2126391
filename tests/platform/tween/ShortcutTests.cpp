/*
 * Runs the shortcut tweens on real engine objects: canvas group, image, material and audio source.
 * A test starts one tween, steps the player partway, compares the value read back from the object,
 * then steps past the end or kills the tween. Frame counts assume 60 frames a second.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/AudioSource.h"
#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/tween/AudioTweens.h"
#include "ostrel/platform/tween/Tweens.h"
#include "ostrel/platform/tween/UiTweens.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel {
namespace {

// Makes linear the default ease, so that half the time means half the change. With the usual
// OutQuad the midpoint checks would see 0.75 of the way instead.
class ShortcutTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Tweens::SetDefaultEase(Ease::Linear);
    }
};

TEST_F(ShortcutTest, CanvasGroupAlpha) {
    auto group = SceneObject::CreateUI("window")->AddComponent<CanvasGroup>();
    group->alpha = 0;
    Tweens::Alpha(group, 1, 0.4f);
    // 0.4 s is 24 frames, so 12 are half. The 13 that follow go one past the end, leaving room for
    // rounding in the summed time.
    Step(12);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    Step(13);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(ShortcutTest, GraphicAlphaKeepsTheColourChannels) {
    auto image = SceneObject::CreateUI("bg")->AddComponent<Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 0});
    Tweens::Alpha(image, 1, 0.2f);
    Step(6);
    // Changes red, green and blue in mid-tween. A tween that wrote back the whole colour it
    // started from would undo this.
    image->SetColor({1, 0, 0, image->Color().a});
    Step(7);
    EXPECT_EQ(image->Color(), (Color{1, 0, 0, 1}));
}

TEST_F(ShortcutTest, GraphicColourWithRestartingLoops) {
    auto text = SceneObject::CreateUI("label")->AddComponent<Image>();
    int done = 0;
    Tweens::ColorTo(text, {1, 0, 0, 1}, 0.3f).SetLoops(3).OnComplete([&] { ++done; });
    // A cycle is 18 frames, so 27 is one cycle and a half, and all three end at 54. The callback
    // belongs to the whole run, not to a cycle.
    Step(27);  // halfway through the second cycle: back on the way from white
    EXPECT_NEAR(text->Color().g, 0.5f, 1e-3f);
    Step(28);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(text->Color(), (Color{1, 0, 0, 1}));
}

TEST_F(ShortcutTest, MaterialFloatByPropertyId) {
    auto material = Material::Create(Shader::Create("Bar", {"_FlowLightTweenFactor"}));
    const int id = Shader::PropertyToID("_FlowLightTweenFactor");
    material->SetFloat(id, -1);
    Tweens::MaterialFloat(material, id, 1.1f, 0.6f);
    Step(18);
    // Halfway from -1 to 1.1 is -1 + 2.1 * 0.5 = 0.05.
    EXPECT_NEAR(material->GetFloat(id), 0.05f, 1e-3f);
    Step(19);
    EXPECT_FLOAT_EQ(material->GetFloat(id), 1.1f);
}

TEST_F(ShortcutTest, AudioVolumeAndKillByTheSource) {
    auto source = SceneObject::Create("music")->AddComponent<AudioSource>();
    Tweens::Volume(source, 0, 0.4f);
    Step(12);
    EXPECT_NEAR(source->Volume(), 0.5f, 1e-3f);
    // Kill returns how many tweens it ended. The 30 frames after it would have brought the volume
    // to 0 had the tween lived on.
    EXPECT_EQ(Tweens::Kill(source), 1);
    Step(30);
    EXPECT_NEAR(source->Volume(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace Ostrel
