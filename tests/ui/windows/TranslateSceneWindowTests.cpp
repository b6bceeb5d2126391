// The scene-transition cover: its length sequence and frame counts, the manager's transition
// operations and what they mend.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/engine/Application.h"
#include "tests/ui/windows/WindowsFixture.h"
#include "ostrel/ui/windows/TranslateSceneWindow.h"

namespace WindowsTest {
namespace {

using Game::UI::TranslateSceneWindow;
using Strings = std::vector<std::string>;

// The tests run the cover through the manager and read it back from the material: _LengthScale is
// 0 when the screen is covered and reaches 2.5 or just above when it is open. Finish actions write
// to the journal, which so records which ones ran and in what order.
class TransitionTest : public WindowsFixture {
protected:
    // The fields become the JSON object of the cover component, and ref 7 is the id CoverTemplate
    // gives the image. Passing other fields without ima leaves the window without its image.
    void Start(const std::string& fields = R"({ "ima": { "ref": 7 } })") {
        MakeManager();
        AddTemplates({{"TranslateSceneWindow", CoverTemplate(fields)}});
    }
    Ostrel::Ref<TranslateSceneWindow> Cover() const { return manager->GetWindow<TranslateSceneWindow>(); }
    float Length() const { return Cover()->CoverMaterial()->GetFloat("_LengthScale"); }
    // Asks the manager, while IsShowing asks the window, and the two change at different moments.
    // A show is registered after the 600 ms enter wait, and a hide removes the entry at once
    // although the opening still runs for 40 frames.
    bool Registered() const { return manager->IsWindowShown<TranslateSceneWindow>(); }
    // A finish action that notes itself in the journal.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { journal.push_back(what); };
    }
    Strings journal;
};

TEST_F(TransitionTest, DefaultClosingAndOpeningWriteSixteenthsOverFortyFrames) {
    Start();
    auto show = manager->ShowTranslateWindow({540, 960}, false, Note("finish"));
    const auto cover = Cover();
    ASSERT_TRUE(cover);
    std::vector<float> lengths{Length()};
    int frames = 0;
    while (journal.empty() && frames < 100) {
        Step();
        ++frames;
        if (journal.empty()) lengths.push_back(Length());
    }
    EXPECT_EQ(frames, 40);
    ASSERT_EQ(lengths.size(), 40u);
    // The first length is written inside the show call itself, so 40 values are read: 39/16 before
    // any Step, then down by 1/16 a frame to 0. The finish action follows on the frame after the
    // 0, the 40th.
    for (int i = 0; i < 40; ++i) EXPECT_FLOAT_EQ(lengths[i], (39 - i) / 16.0f) << i;
    EXPECT_TRUE(Registered());
    EXPECT_FALSE(cover->IsLock());
    // The centre is the position divided by the screen size: 540/1080 and 960/1920 both give 0.5.
    EXPECT_EQ(cover->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{0.5f, 0.5f, 0, 0}));

    manager->HideTranslateWindow({0, 0});
    EXPECT_FALSE(Registered());  // the exit's task is complete at once
    lengths = {Length()};
    // Opening mirrors the closing: 1/16 is written by the hide call, 2.5 is reached after 39
    // frames, and the 40th switches the object off. The cap of 100 keeps a cover that stays on
    // from hanging the test.
    for (frames = 0; cover->GetSceneObject()->ActiveSelf() && frames < 100; ++frames) {
        Step();
        if (cover->GetSceneObject()->ActiveSelf()) lengths.push_back(Length());
    }
    EXPECT_EQ(frames, 40);
    for (int i = 0; i < 40; ++i) EXPECT_FLOAT_EQ(lengths[i], (i + 1) / 16.0f) << i;
    EXPECT_EQ(Length(), 2.5f);
    EXPECT_FALSE(cover->IsShowing());
    EXPECT_FALSE(cover->IsLock());
}

// Frame times of a case: one rate, or 1/50 and 1/70 s in turn.
enum class Rate { Sixty, OneHundredTwenty, Uneven };

// The same frame count is expected of the closing and the opening. lastOpeningLength is the last
// value seen before the object goes off, which passes 2.5 when the steps do not land on it.
struct CountCase {
    const char* name;
    float fadeTime;
    Rate rate;
    int frames;
    float lastOpeningLength;
};

class TransitionCountTest : public TransitionTest, public ::testing::WithParamInterface<CountCase> {
protected:
    void StepAtRate() {
        const Rate rate = GetParam().rate;
        // The rate is set before the frame it applies to. frames_ is counted in the uneven case
        // alone, since the conditional skips that branch otherwise: frames 0, 2, 4 take 20 ms and
        // frames 1, 3, 5 about 14.3 ms.
        player->SetFixedDeltaTime(rate == Rate::Sixty              ? 1.0 / 60
                                  : rate == Rate::OneHundredTwenty ? 1.0 / 120
                                  : (frames_++ % 2 == 0)           ? 1.0 / 50
                                                                   : 1.0 / 70);
        Step();
    }

private:
    int frames_ = 0;
};

// A frame moves the length by a fixed step whatever its duration, which works out at 2.5 * 0.02 /
// fadeTime. For 0.8 that is 0.0625, exact in binary, so 40 steps cover 2.5. For 0.5 it is 0.1,
// which is not exact: after 25 steps the 32-bit sum is still short, so a 26th is needed and the
// opening ends on 2.6.
TEST_P(TransitionCountTest, FramesPerClosingAndOpeningFollowThirtyTwoBitSteps) {
    const CountCase c = GetParam();
    Start(R"({ "ima": { "ref": 7 }, "fadeTime": )" + std::to_string(c.fadeTime) + " }");
    auto show = manager->ShowTranslateWindow({0, 0}, true, Note("finish"));
    const auto cover = Cover();
    int closing = 0;
    while (journal.empty() && closing < 200) {
        StepAtRate();
        ++closing;
    }
    EXPECT_EQ(closing, c.frames);
    // Auto-hide: the opening begins as soon as the window is registered as showing.
    int untilOpening = 0;
    // At 120 frames a second the closing is over after 333 ms but registration comes at 600 ms, so
    // the opening starts some 32 frames later. At 60 the closing takes 667 ms and no such wait is
    // left.
    while (!cover->IsOpening() && untilOpening < 200) {
        StepAtRate();
        ++untilOpening;
    }
    int opening = 0;
    float last = 0;
    while (cover->GetSceneObject()->ActiveSelf() && opening < 200) {
        last = Length();
        StepAtRate();
        ++opening;
    }
    EXPECT_EQ(opening, c.frames);
    EXPECT_NEAR(last, c.lastOpeningLength, 1e-4f);
    EXPECT_EQ(journal, Strings{"finish"});
    for (int frame = 0; frame < 200 && !show.IsCompleted(); ++frame) StepAtRate();
    EXPECT_TRUE(show.IsCompleted());
}

// Three fade times by three frame rates, with the count changing by fade time only. The names
// become part of the test names, where a dot is not allowed, hence 0_8.
INSTANTIATE_TEST_SUITE_P(FadeTimesAndFrameRates, TransitionCountTest,
                         ::testing::Values(CountCase{"FadeTime0_8At60Fps", 0.8f, Rate::Sixty, 40, 2.5f},
                                           CountCase{"FadeTime0_8At120Fps", 0.8f, Rate::OneHundredTwenty, 40, 2.5f},
                                           CountCase{"FadeTime0_8AtUnevenFrames", 0.8f, Rate::Uneven, 40, 2.5f},
                                           CountCase{"FadeTime0_4At60Fps", 0.4f, Rate::Sixty, 20, 2.5f},
                                           CountCase{"FadeTime0_4At120Fps", 0.4f, Rate::OneHundredTwenty, 20, 2.5f},
                                           CountCase{"FadeTime0_4AtUnevenFrames", 0.4f, Rate::Uneven, 20, 2.5f},
                                           CountCase{"FadeTime0_5At60Fps", 0.5f, Rate::Sixty, 26, 2.6f},
                                           CountCase{"FadeTime0_5At120Fps", 0.5f, Rate::OneHundredTwenty, 26, 2.6f},
                                           CountCase{"FadeTime0_5AtUnevenFrames", 0.5f, Rate::Uneven, 26, 2.6f}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(TransitionTest, AutoHideRunsAfterShowThenFinishThenOpensAroundTheSameCentre) {
    Start();
    auto show = manager->ShowTranslateWindow({270, 480}, true, Note("finish"));
    const auto cover = Cover();
    Step(39);
    EXPECT_TRUE(journal.empty());
    // This one frame, the 40th, both runs the finish action and begins the opening, as the cover
    // is registered by then. The centre, 270/1080 and 480/1920, is kept for the opening.
    Step();
    EXPECT_EQ(journal, Strings{"finish"});
    EXPECT_TRUE(cover->IsOpening());
    EXPECT_EQ(cover->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{0.25f, 0.25f, 0, 0}));
    Step(39);
    EXPECT_TRUE(cover->GetSceneObject()->ActiveSelf());
    Step();
    EXPECT_FALSE(cover->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(Registered());
}

TEST_F(TransitionTest, WithoutAutoHideTheCoverStaysClosedUntilHidden) {
    Start();
    auto show = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    Step(200);
    const auto cover = Cover();
    EXPECT_TRUE(Registered());
    EXPECT_FALSE(cover->IsLock());
    EXPECT_EQ(Length(), 0);
    manager->HideTranslateWindow({1080, 1920});
    EXPECT_EQ(cover->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{1, 1, 0, 0}));
    Step(40);
    EXPECT_FALSE(cover->IsShowing());
}

class TransitionRateTest : public TransitionTest, public ::testing::WithParamInterface<double> {};

// Both the finish action and the auto-hide ask for an opening. One must be run, around the centre
// the action gave: 1080/1080 and 0, not the 0, 0 of the show. The loop counts the frames on which
// IsOpening turns true, so a second opening after the first would show up.
TEST_P(TransitionRateTest, FinishThatHidesOpensOnceFromItsOwnCentre) {
    player->SetFixedDeltaTime(GetParam());
    Start();
    int openings = 0;
    auto show = manager->ShowTranslateWindow({0, 0}, true, [&] { manager->HideTranslateWindow({1080, 0}); });
    const auto cover = Cover();
    bool wasOpening = false;
    for (int i = 0; i < 300; ++i) {
        Step();
        if (cover->IsOpening() && !wasOpening) ++openings;
        wasOpening = cover->IsOpening();
    }
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(cover->IsShowing());
    EXPECT_EQ(cover->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{1, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(SixtyAndOneHundredTwenty, TransitionRateTest, ::testing::Values(1.0 / 60, 1.0 / 120),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param > 1.0 / 100 ? std::string("At60Fps") : std::string("At120Fps");
                         });

TEST_F(TransitionTest, HideDuringTheClosingIsRefusedButMovesTheCentre) {
    Start();
    auto show = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    Step(10);
    // The closing has 30 of its 40 frames left, so the hide neither opens the cover nor ends its
    // registration with the manager. Its position is written to the material all the same:
    // 540/1080 and 1920/1920.
    manager->HideTranslateWindow({540, 1920});
    EXPECT_EQ(Cover()->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{0.5f, 1, 0, 0}));
    Step(100);
    EXPECT_TRUE(Registered());
    EXPECT_EQ(Length(), 0);
    EXPECT_FALSE(Cover()->IsOpening());
}

TEST_F(TransitionTest, ShowWhileClosedBeginsNoClosingAndItsValuesWaitForTheNext) {
    Start();
    auto first = manager->ShowTranslateWindow({0, 0}, false, Note("first"));
    Step(60);
    ASSERT_EQ(journal, Strings{"first"});
    // The cover is already closed, so there is no closing whose end could run this action. The
    // position takes effect at once; the action and the auto-hide flag are kept.
    auto second = manager->ShowTranslateWindow({1080, 1920}, true, Note("second"));
    Step();
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_FALSE(Cover()->IsClosing());
    EXPECT_EQ(journal, Strings{"first"});
    EXPECT_EQ(Cover()->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{1, 1, 0, 0}));
    // The next closing, begun by a plain show, runs the stored action and flag.
    manager->HideTranslateWindow({0, 0});
    Step(41);
    auto plain = manager->ShowWindow<TranslateSceneWindow>();
    Step(41);
    EXPECT_EQ(journal, (Strings{"first", "second"}));
    EXPECT_TRUE(Cover()->IsOpening());  // its auto-hide
}

TEST_F(TransitionTest, NullFinishClearsTheEarlierAction) {
    Start();
    auto first = manager->ShowTranslateWindow({0, 0}, true, Note("first"));
    Step(100);
    // A null action replaces the stored one, so the first does not run again. Each 100 frames hold
    // a whole run of 40 closing and 40 opening frames.
    auto second = manager->ShowTranslateWindow({0, 0}, true, nullptr);
    Step(100);
    EXPECT_EQ(journal, Strings{"first"});
    EXPECT_FALSE(Cover()->IsShowing());
}

TEST_F(TransitionTest, EachCallsFinishAndFlagBelongToItsOwnClosingAtHighFrameRates) {
    player->SetFixedDeltaTime(1.0 / 120);
    Start();
    auto first = manager->ShowTranslateWindow({0, 0}, true, Note("first"));
    Step(300);
    ASSERT_EQ(journal, Strings{"first"});
    ASSERT_FALSE(Cover()->IsShowing());
    // The closing ends at 40 frames (333 ms), before the 600 ms after which the call stores its
    // values: still this call's action and flag run, not the earlier call's.
    auto second = manager->ShowTranslateWindow({0, 0}, false, Note("second"));
    Step(40);
    EXPECT_EQ(journal, (Strings{"first", "second"}));
    Step(300);
    EXPECT_TRUE(Cover()->IsShowing());  // no auto-hide
    EXPECT_EQ(Length(), 0);
}

TEST_F(TransitionTest, AutoHideDueBeforeRegistrationRunsOnceRegistered) {
    player->SetFixedDeltaTime(1.0 / 120);
    Start();
    auto show = manager->ShowTranslateWindow({0, 0}, true, Note("finish"));
    const auto cover = Cover();
    Step(40);
    ASSERT_EQ(journal, Strings{"finish"});
    EXPECT_FALSE(Registered());
    EXPECT_FALSE(cover->IsOpening());
    int frames = 40;
    // 600 ms at 120 frames a second are 72 frames, of which the closing used 40. The auto-hide
    // that fell due at frame 40 is held until then, not dropped.
    while (!cover->IsOpening() && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 72, 1);  // the 600 ms enter wait
    Step(40);
    EXPECT_FALSE(cover->IsShowing());
    EXPECT_FALSE(cover->GetSceneObject()->ActiveSelf());
}

TEST_F(TransitionTest, ShowDuringAnOpeningWaitsForItsEnd) {
    Start();
    auto first = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    Step(60);
    const auto cover = Cover();
    manager->HideTranslateWindow({0, 0});
    Step(10);
    ASSERT_TRUE(cover->IsOpening());
    // Ten of the opening's 40 frames are done, so the closing may start after 30 more; the 60 that
    // follow hold its 40. Its action runs then, and the end of the opening must not leave the
    // window switched off.
    auto again = manager->ShowTranslateWindow({0, 0}, false, Note("again"));
    EXPECT_FALSE(cover->IsClosing());
    Step(30);
    EXPECT_FALSE(cover->IsOpening());
    Step(60);
    EXPECT_EQ(journal, Strings{"again"});
    EXPECT_TRUE(cover->IsShowing());
    EXPECT_TRUE(cover->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(Registered());
    EXPECT_EQ(Length(), 0);

    // The same through a plain show: the closing starts after the opening, on the window shown again.
    manager->HideTranslateWindow({0, 0});
    Step(10);
    auto plain = manager->ShowWindow<TranslateSceneWindow>();
    Step(100);
    EXPECT_TRUE(plain.IsCompleted());
    EXPECT_TRUE(cover->IsShowing());
    EXPECT_TRUE(cover->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(cover->IsLock());
    EXPECT_EQ(Length(), 0);
}

class UnusableFadeTimeTest : public TransitionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableFadeTimeTest, IsRefusedAndTheCoverJumps) {
    // Holds the text up to the value, so it is compared as a prefix: rfind with position 0 gives 0
    // when the line starts with it.
    const std::string refused =
        "TranslateSceneWindow: fadeTime must be a finite number of seconds above zero and at most 60 (fadeTime ";
    Start(std::string(R"({ "ima": { "ref": 7 }, "fadeTime": )") + GetParam() + " }");
    auto show = manager->ShowTranslateWindow({0, 0}, true, Note("finish"));
    Step(2);
    EXPECT_EQ(journal, Strings{"finish"});
    Step(60);
    EXPECT_FALSE(Cover()->IsShowing());  // the auto-hide's opening jumped too, once registered
    EXPECT_FALSE(Cover()->IsLock());
    ASSERT_EQ(log->Errors().size(), 3u);  // the missing shader, the closing, the opening
    EXPECT_EQ(log->Errors()[1].rfind(refused, 0), 0u) << log->Errors()[1];
}

INSTANTIATE_TEST_SUITE_P(ZeroNegativeAndHuge, UnusableFadeTimeTest, ::testing::Values("0", "-1", "1e30"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string value = info.param;
                             return value == "0" ? std::string("Zero") : value == "-1" ? "Negative" : "Huge";
                         });

TEST_F(TransitionTest, InfiniteFadeTimeIsRefusedToo) {
    // An infinite one would make a step of zero.
    const auto window = MakeWindow<TranslateSceneWindow>();
    // The window is built by hand because JSON has no number for infinity, so the image and the
    // material are set up here before the fade. No Step follows: the action runs inside
    // FadeToShow.
    window->ima = window->GetSceneObject()->AddComponent<Ostrel::RawImage>();
    window->fadeTime = INFINITY;
    window->SetMat();
    int done = 0;
    window->FadeToShow([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(window->CoverMaterial()->GetFloat("_LengthScale"), 0);
}

TEST_F(TransitionTest, OtherShowsWaitBehindTheFirst600Ms) {
    Start();
    AddTemplates({{"FadeWindow", R"({ "name": "FadeWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" }, { "type": "WindowsTest.FadeWindow" } ] })"}});
    auto cover = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    auto other = manager->ShowWindow<FadeWindow>();
    int frames = 0;
    while (!manager->GetWindow<FadeWindow>() && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, Frames(600), 2);
}

TEST_F(TransitionTest, AspectRatioAndTheTopLayer) {
    // 2000 by 1000 gives a width-to-height ratio of 2; the swap to 1000 by 2000 below gives 0.5
    // without a Step.
    Ostrel::Screen::SetSize(2000, 1000);
    Start();
    auto show = manager->ShowTranslateWindow({1000, 500}, false, nullptr);
    Step(60);
    const auto cover = Cover();
    EXPECT_FLOAT_EQ(cover->CoverMaterial()->GetFloat("_SizeScaleX"), 2);
    EXPECT_EQ(cover->CoverMaterial()->GetVector("_Center"), (Ostrel::Vector4{0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(cover->WindowProperty().windowType, Game::UI::UIWindowType::Top);
    EXPECT_EQ(TranslateSceneWindow::instance, cover);
    const auto rect = Ostrel::RefCast<Ostrel::RectTransform>(cover->GetTransform());
    EXPECT_EQ(rect->AnchorMin(), (Ostrel::Vector2{0, 0}));
    EXPECT_EQ(rect->AnchorMax(), (Ostrel::Vector2{1, 1}));
    EXPECT_EQ(cover->ima->Material(), cover->CoverMaterial());
    // The ratio is read again at every centre, not only when the material is made.
    Ostrel::Screen::SetSize(1000, 2000);
    auto again = manager->ShowTranslateWindow({500, 1000}, false, nullptr);
    EXPECT_FLOAT_EQ(cover->CoverMaterial()->GetFloat("_SizeScaleX"), 0.5f);
}

TEST_F(TransitionTest, TheShaderIsFoundAmongTheBuiltInResources) {
    const auto runtime = dataPath / "runtime";
    std::filesystem::create_directories(runtime / "Resources/Shaders/UI");
    std::ofstream(runtime / "Resources/Shaders/UI/TopTrans.json")
        << R"({ "name": "UI/TopTrans", "properties": ["_Center", "_LengthScale", "_SizeScaleX"] })";
    // Set before the cover is shown, since the shader is looked up when the material is made.
    // Tests without this file can still read lengths and centres back, as the material keeps its
    // values without a shader.
    Ostrel::Catalog::Current().SetRuntimePath(runtime);
    Start();
    auto show = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    const auto shader = Cover()->CoverMaterial()->GetShader();
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->Name(), "UI/TopTrans");
    EXPECT_TRUE(shader->HasProperty("_LengthScale"));
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(TransitionTest, AShaderFileNestedPastTheLimitIsRefusedBeforeItIsBuilt) {
    const auto runtime = dataPath / "runtime";
    std::filesystem::create_directories(runtime / "Resources/Shaders/UI");
    // The brackets balance, so depth is the one objection. Building 100000 levels by recursion
    // could exhaust the stack, so the depth has to be checked first.
    std::ofstream(runtime / "Resources/Shaders/UI/TopTrans.json")
        << R"({ "name": "UI/TopTrans", "more": )" << std::string(100000, '[') << std::string(100000, ']') << "}";
    Ostrel::Catalog::Current().SetRuntimePath(runtime);
    Start();
    auto show = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    EXPECT_FALSE(Cover()->CoverMaterial() && Cover()->CoverMaterial()->GetShader());
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(log->Errors()[0],
              "built-in shader UI/TopTrans cannot be read: shader file 'TopTrans.json' nests deeper than 512 levels");
}

TEST_F(TransitionTest, WithoutTheShaderTheCoverStillRunsAndSaysSo) {
    Start();
    auto show = manager->ShowTranslateWindow({0, 0}, true, Note("finish"));
    // The line is logged within the show call, before any Step, and the run still takes its course
    // to the end.
    EXPECT_EQ(log->Errors(), Strings{"TranslateSceneWindow: the build holds no shader UI/TopTrans"});
    Step(200);
    EXPECT_EQ(journal, Strings{"finish"});
    EXPECT_FALSE(Cover()->IsShowing());
}

TEST_F(TransitionTest, TemplateWithoutTheImageFailsItsSetUpWithALine) {
    Start(R"({ "autoHide": true })");
    auto show = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    Step(5);
    EXPECT_FALSE(log->Errors().empty());
}

}  // namespace
}  // namespace WindowsTest
