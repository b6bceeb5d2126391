/*
 * Checks UIProgress, which moves a bar's length and a percent text towards a target over a number
 * of frames and can sweep a light factor across the bar's material. SetTarProgress clamps the
 * target, fixes a step per frame, shows the object if needed and starts the sweep; the following
 * frames move the bar and stop on the target. DirectlySetProgress skips the move and writes length
 * and text at once. Tests read the length, the shown value, the step and the material's factor.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Text.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/widgets/UIProgress.h"

using namespace Ostrel;

struct UIProgressTestAccess {
    static float Step(const UIProgress& p) { return p.movePerFrame; }
};

namespace {

class UIProgressTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        root = SceneObject::CreateUI("loading");
        // The object stays inactive until bar, sizes and text are set, so that the widget first
        // becomes active with the bar it has to empty already in place.
        root->SetActive(false);
        auto bar = SceneObject::CreateUI("bar");
        bar->GetTransform()->SetParent(root->GetTransform());
        image = bar->AddComponent<Image>();
        material = Material::Create(Shader::Create("FlowLight", {"_FlowLightTweenFactor"}));
        image->SetMaterial(material);
        text = SceneObject::CreateUI("percent")->AddComponent<Text>();
        text->SetText("template text");

        widget = root->AddComponent<UIProgress>();
        widget->progress = image->GetRectTransform();
        widget->maxSize = 300;
        widget->progressText = text;
        root->SetActive(true);
        Step();
    }

    float Length() const { return widget->progress->SizeDelta().x; }
    float Light() const { return material->GetFloat("_FlowLightTweenFactor"); }

    Ref<SceneObject> root;
    Ref<Image> image;
    Ref<Material> material;
    Ref<Text> text;
    Ref<UIProgress> widget;
};

TEST_F(UIProgressTest, CreationEmptiesTheBarAndLeavesTheText) {
    EXPECT_EQ(Length(), 0);
    EXPECT_EQ(widget->showingProgress, 0);
    EXPECT_EQ(text->GetText(), "template text");
}

TEST_F(UIProgressTest, AFullMoveSnapsOnTheTwentyNinthFrame) {
    widget->SetTarProgress(1);
    EXPECT_FLOAT_EQ(UIProgressTestAccess::Step(*widget), 1.0f / 30);
    // After 28 steps the bar stands at 28 / 30 of 300, about 280. The 29th step would leave one
    // step to go, and the widget puts the bar on the target instead, clearing the step.
    Step(28);
    EXPECT_LT(Length(), 300);
    EXPECT_NE(text->GetText(), "100%");
    Step();
    EXPECT_EQ(Length(), 300);
    EXPECT_EQ(widget->showingProgress, 1);
    EXPECT_EQ(text->GetText(), "100%");
    EXPECT_EQ(UIProgressTestAccess::Step(*widget), 0);
}

TEST_F(UIProgressTest, TargetsAreClampedAndEachMoveComesToRestOnItsTarget) {
    struct Case {
        float from, target, rest, length;
        bool activeAfter;
        const char* text;
    };
    // Targets 2 and -1 are clamped to 1 and 0. Length is the resting value times 300, so 0.456
    // gives 136.8, and its text rounds to 46% instead of cutting to 45%.
    const Case cases[] = {
        {0.7f, 0.4f, 0.4f, 120, true, "40%"},         {0.5f, 2, 1, 300, true, "100%"}, {0.5f, -1, 0, 0, false, "0%"},
        {0.5f, 0.0005f, 0.0005f, 0.15f, false, "0%"},  // at rest at or below a thousandth: hidden
        {0.5f, 0.456f, 0.456f, 136.8f, true, "46%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An earlier case may have ended hidden, and a hidden object would get no frames to move
        // in.
        root->SetActive(true);
        widget->DirectlySetProgress(c.from);
        widget->SetTarProgress(c.target);
        float previous = Length();
        Step();
        EXPECT_EQ(Length() < previous, c.target < c.from);
        Step(40);
        EXPECT_EQ(widget->showingProgress, c.rest);
        EXPECT_NEAR(Length(), c.length, 1e-3);
        EXPECT_EQ(root->ActiveSelf(), c.activeAfter);
        EXPECT_EQ(text->GetText(), c.text);
    }
}

TEST_F(UIProgressTest, ATinyTargetNeitherShowsTheWidgetNorSweeps) {
    root->SetActive(false);
    // The value 5 lies outside the sweep's range from -1 to 1.1, so any write by a sweep would be
    // noticed.
    material->SetFloat("_FlowLightTweenFactor", 5);
    widget->SetTarProgress(0.0001f);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(Light(), 5);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    widget->SetTarProgress(0.3f);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(Light(), -1);
}

TEST_F(UIProgressTest, ATargetAboveATenThousandthShowsTheWidgetAndSweeps) {
    struct Case {
        float target;
        bool shown;
    };
    // Two limits are at work: a target must exceed 0.0001 to show the widget, but a bar resting at
    // or below 0.001 is hidden. So 0.0005 shows the widget for the length of the move and hides it
    // on arrival.
    for (const Case c : {Case{0.0001f, false}, Case{0.00011f, true}, Case{0.0005f, true}, Case{0.001f, true}}) {
        SCOPED_TRACE(c.target);
        root->SetActive(false);
        widget->DirectlySetProgress(0);
        material->SetFloat("_FlowLightTweenFactor", 5);
        widget->SetTarProgress(c.target);
        EXPECT_EQ(root->ActiveSelf(), c.shown);
        EXPECT_EQ(Light(), c.shown ? -1 : 5);
        Step(40);
        EXPECT_FALSE(root->ActiveSelf());  // at rest at or below a thousandth: hidden again
    }
}

TEST_F(UIProgressTest, ATargetAFewFloatStepsAwayArrivesAndStops) {
    struct Case {
        float from, target;
    };
    // A thirtieth of such a distance is too small to change the float it is added to: from
    // 0.99999994 to 1 the step is about 2e-9, while neighbouring floats lie about 6e-8 apart. The
    // move must end anyway instead of adding without effect for good.
    for (const Case c : {Case{0.99999994f, 1}, Case{0.50000006f, 0.5f}, Case{0.3f, 0.30000004f}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.target));
        widget->DirectlySetProgress(c.from);
        widget->SetTarProgress(c.target);
        Step(2);
        EXPECT_EQ(widget->showingProgress, c.target);
        EXPECT_EQ(UIProgressTestAccess::Step(*widget), 0);
    }
}

TEST_F(UIProgressTest, LengthRunsFromMinSizeAndZeroIsEmpty) {
    widget->minSize = 10;
    widget->maxSize = 110;
    struct Case {
        float progress, length;
        const char* text;
    };
    // Half way is 10 + 0.5 * (110 - 10) = 60, but 0 gives an empty bar, not minSize. Values
    // outside 0 to 1 limit just the length; the text and the stored value keep them, as in 110
    // with 150%.
    const Case cases[] = {{0.5f, 60, "50%"}, {0, 0, "0%"}, {-0.2f, 0, "-20%"}, {1.5f, 110, "150%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        widget->DirectlySetProgress(c.progress);
        EXPECT_FLOAT_EQ(Length(), c.length);
        EXPECT_EQ(text->GetText(), c.text);
        EXPECT_EQ(widget->showingProgress, c.progress);
    }
    // Passing through 0 and below by direct setting does not hide the widget, unlike a move that
    // comes to rest there.
    EXPECT_TRUE(root->ActiveSelf());
}

TEST_F(UIProgressTest, EachNewTargetSweepsTheImagesOwnMaterial) {
    widget->SetTarProgress(0.5f);
    EXPECT_EQ(image->Material(), material);
    EXPECT_EQ(Light(), -1);
    Step(18);
    const float midway = Light();
    EXPECT_GT(midway, -1);
    EXPECT_LT(midway, 1.1f);
    // A second target in the same frame as a running sweep restarts the float and adds a tween.
    widget->SetTarProgress(0.8f);
    widget->SetTarProgress(0.9f);
    EXPECT_EQ(Light(), -1);
    // The sweep for 0.5 is still running after 18 frames, and the two new targets add one each;
    // none replaces another.
    EXPECT_EQ(Tweens::ActiveCount(), 3);
    Step(40);
    EXPECT_FLOAT_EQ(Light(), 1.1f);

    widget->isChangeFlowLight = false;
    widget->SetTarProgress(0.2f);
    EXPECT_FLOAT_EQ(Light(), 1.1f);
}

TEST_F(UIProgressTest, TwoTargetsInOneFrameStepFromTheSameShownValue) {
    widget->SetTarProgress(0.6f);
    widget->SetTarProgress(0.3f);
    // The step is measured from the shown value 0, giving 0.3 / 30 = 0.01. Measured from the first
    // target 0.6 it would be -0.01.
    EXPECT_FLOAT_EQ(UIProgressTestAccess::Step(*widget), 0.01f);
}

TEST_F(UIProgressTest, ZeroOrNegativeArrivalFramesMoveInOneStep) {
    for (const int frames : {0, -5}) {
        SCOPED_TRACE(frames);
        // Neither count can serve as a divisor for the step, so the whole distance of 0.75 is
        // covered in the next frame.
        widget->arriveFrame = frames;
        widget->DirectlySetProgress(0);
        widget->SetTarProgress(0.75f);
        Step();
        EXPECT_EQ(widget->showingProgress, 0.75f);
        EXPECT_EQ(text->GetText(), "75%");
        EXPECT_EQ(UIProgressTestAccess::Step(*widget), 0);
    }
}

TEST_F(UIProgressTest, NotANumberIsRefusedWithALogLine) {
    widget->DirectlySetProgress(0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    widget->SetTarProgress(nan);
    widget->DirectlySetProgress(nan);
    widget->DirectlySetProgress(std::numeric_limits<float>::infinity());
    Step(40);
    EXPECT_EQ(widget->showingProgress, 0.25f);
    EXPECT_EQ(text->GetText(), "25%");
    // One line for each of the three refused calls and none from the 40 frames after them. The
    // shown 0.25 survives, so a refused value does not reach the widget's state.
    EXPECT_EQ(log->Errors().size(), 3u);
    EXPECT_EQ(log->Errors()[0], "UIProgress loading: refused a progress target that is not a number");
}

TEST_F(UIProgressTest, MissingBarOrImageIsATemplateError) {
    image->GetSceneObject()->GetTransform()->SetParent(nullptr);
    DestroyImmediate(image);
    // The sweep needs the image's material, so its absence is raised to the caller. With the sweep
    // switched off below, the call passes, and the missing bar comes up as a log line in the next
    // frame.
    EXPECT_THROW(widget->SetTarProgress(0.5f), NullReferenceError);

    widget->isChangeFlowLight = false;
    widget->progress = nullptr;
    widget->SetTarProgress(0.5f);
    Step();
    EXPECT_EQ(log->Errors(), std::vector<std::string>{"UIProgress.progress is not set"});
}

}  // namespace
