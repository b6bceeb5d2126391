/*
 * Builds the small world the window tests run in: a UI root, an event system, a manager wired to
 * that root, and windows described as JSON text. A test makes the manager, then hands its
 * templates to AddTemplates, which packs them into an in-memory catalog and loads them, so that a
 * later show finds its window ready. The template functions put strings together; caller text goes
 * in as it stands and must be valid JSON. Measure counts the frames until an operation reports its
 * end.
 */
#include "tests/ui/windows/WindowsFixture.h"

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasScaler.h"
#include "ostrel/platform/engine/EventSystem.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/RectTransform.h"

// Templates name their components as text, such as WindowsTest.FadeWindow, so a type has to be
// registered before a template can create it.
OSTREL_REGISTER_TYPE(WindowsTest::FadeWindow);
OSTREL_REGISTER_TYPE(WindowsTest::GrowWindow);
OSTREL_REGISTER_TYPE(WindowsTest::SlideWindow);
OSTREL_REGISTER_TYPE(WindowsTest::PopWindow);
OSTREL_REGISTER_TYPE(WindowsTest::MaskedPopWindow);

namespace WindowsTest {

void WindowsFixture::SetUp() {
    PlayerFixture::SetUp();
    uiRoot = Ostrel::SceneObject::CreateUI("UI Root");
    Ostrel::RefCast<Ostrel::RectTransform>(uiRoot->GetTransform())->SetSizeDelta({1080, 1920});
    uiRoot->AddComponent<Ostrel::Canvas>();
    uiRoot->AddComponent<Ostrel::CanvasScaler>()->referenceResolution = {1080, 1920};
    uiRoot->AddComponent<Ostrel::GraphicRaycaster>();
    Ostrel::SceneObject::Create("EventSystem")->AddComponent<Ostrel::EventSystem>();
}

void WindowsFixture::TearDown() {
    // Lets go of the objects before the base class takes down the player they live in.
    manager = nullptr;
    uiRoot = nullptr;
    PlayerFixture::TearDown();
}

void WindowsFixture::MakeManager() {
    const auto object = Ostrel::SceneObject::Create("UIManager");
    // Inactive while the root references are filled in, so that the manager finds all three once
    // the object is switched on.
    object->SetActive(false);
    manager = object->AddComponent<Game::UI::UIManager>();
    manager->uiRootTrans = uiRoot->GetTransform();
    manager->m_uiRootCanvas = uiRoot->GetComponent<Ostrel::Canvas>();
    manager->m_uiRootCanvasScaler = uiRoot->GetComponent<Ostrel::CanvasScaler>();
    object->SetActive(true);
}

void WindowsFixture::AddTemplates(const std::map<std::string, std::string>& templates) {
    Ostrel::ContentPackBuilder pack("windows");
    for (const auto& [key, text] : templates) pack.Add({key, "template", key + ".json"}, std::string_view(text));
    auto added = Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource());
    // Waits at most 20 frames. A failed ASSERT_TRUE leaves this method but not the test that
    // called it.
    for (int i = 0; i < 20 && !added.IsDone(); ++i) Step();
    ASSERT_TRUE(added.IsDone());
    for (const auto& [key, text] : templates) {
        auto load = ABResourcesMgr::Instance().LoadResource<Ostrel::SceneObject>(key);
        RunUntilDone(load, 20);
    }
}

std::string CoverTemplate(const std::string& fields) {
    return R"({ "name": "TranslateSceneWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
        { "type": "Game.UI.TranslateSceneWindow", "fields": )" +
           fields + R"( } ],
      "children": [ { "name": "Cover", "ui": true, "components": [ { "type": "Ostrel.RawImage", "id": 7 } ] } ] })";
}

std::string ToastItem(const std::string& name) {
    // Inactive at first, which marks the item as free for a toast. The Text sits on a child, so it
    // is looked up below the item.
    return R"({ "name": ")" + name + R"(", "ui": true, "activeSelf": false, "components": [
        { "type": "Ostrel.Animator", "fields": { "states": ["Show"] } } ],
      "children": [ { "name": "Label", "ui": true, "components": [ { "type": "Ostrel.Text" } ] } ] })";
}

std::string ToastTemplate(const std::string& normalItems, const std::string& errorItems) {
    return R"({ "name": "PopUpMessageWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
        { "type": "PopUpMessageWindow", "fields": { "normalRoot": { "ref": 1 }, "errorRoot": { "ref": 2 } } } ],
      "children": [
        { "name": "Normal", "ui": true, "components": [ { "type": "Ostrel.RectTransform", "id": 1 } ],
          "children": [ )" +
           normalItems + R"( ] },
        { "name": "Error", "ui": true, "components": [ { "type": "Ostrel.RectTransform", "id": 2 } ],
          "children": [ )" +
           errorItems + R"( ] } ] })";
}

Timing WindowsFixture::Measure(const std::function<Ostrel::Task<>(std::function<void()>)>& start, int maxFrames,
                               int settleFrames) {
    struct State {
        Timing timing;
        int frame = 0;
    };
    // Shared with the callback, which may still be called after this method has returned.
    const auto state = std::make_shared<State>();
    auto task = start([state] {
        ++state->timing.completions;
        if (state->timing.completionFrame < 0) state->timing.completionFrame = state->frame;
    });
    if (task.IsCompleted()) state->timing.taskFrame = 0;
    const auto note = [&] {
        // Counted before the Step, so what happens in the first Step has frame 1, and 0 stays for
        // what start itself completes. A negative frame means not yet seen.
        ++state->frame;
        Step();
        if (task.IsCompleted() && state->timing.taskFrame < 0) state->timing.taskFrame = state->frame;
    };
    while (state->frame < maxFrames && (state->timing.taskFrame < 0 || state->timing.completions == 0)) note();
    // The extra frames catch a callback that comes more than once; completions would then be 2.
    for (int i = 0; i < settleFrames; ++i) note();
    return state->timing;
}

}  // namespace WindowsTest
