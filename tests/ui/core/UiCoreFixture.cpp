/*
 * Implements the test windows, the listener and the order probe, and the fixture that puts them
 * into a running UI. Their hooks append to one journal shared by the whole process, which tests
 * read to check order. SetUp builds the root, and a test then registers templates, has MakeManager
 * attach the manager to that root and shows windows. TearDown releases both references and resets
 * the manager's static flag.
 */
#include "tests/ui/core/UiCoreFixture.h"

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"

// Templates name their component as text, "UiCoreTest." plus the class name, so a new class used
// in a template needs its line here.
OSTREL_REGISTER_TYPE(UiCoreTest::JournalWindow);
OSTREL_REGISTER_TYPE(UiCoreTest::WindowA);
OSTREL_REGISTER_TYPE(UiCoreTest::WindowB);
OSTREL_REGISTER_TYPE(UiCoreTest::WindowC);
OSTREL_REGISTER_TYPE(UiCoreTest::SubWindowA);
OSTREL_REGISTER_TYPE(UiCoreTest::AnimatedWindow);
OSTREL_REGISTER_TYPE(UiCoreTest::AnimatedWindowB);
OSTREL_REGISTER_TYPE(UiCoreTest::JournalListener);
OSTREL_REGISTER_TYPE(UiCoreTest::OrderProbe);

namespace UiCoreTest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void JournalWindow::Reflect(Ostrel::FieldVisitor& v) {
    BaseWindow::Reflect(v);
    v.Field("layer", layer);
    v.Field("mask", mask);
    v.Field("maskAlpha", maskAlpha);
    v.Field("dontDestroy", dontDestroy);
    v.Field("allowTop", allowTop);
    v.Field("onlyShow", onlyShow);
    v.Field("throwIn", throwIn);
}

void JournalWindow::Note(const std::string& what) const {
    Journal().push_back(GetType().shortName + ":" + what);
    // The entry is written before the throw, so a failing hook still appears in the journal. The
    // comparison takes the whole text: a click throws for "OnClickButton:Ok", not for
    // "OnClickButton".
    if (throwIn == what) throw std::runtime_error(GetType().shortName + " failed in " + what);
}

void JournalWindow::OnInitProperty(Game::UI::UIWindowProperty& p) {
    // The number is cast unchecked, which lets a template ask for a layer that has no root, such
    // as 7.
    p.windowType = static_cast<Game::UI::UIWindowType>(layer);
    p.bgMaskMode = static_cast<Game::UI::UIWindowBgMaskMode>(mask);
    p.bgMaskAlpha = maskAlpha;
    p.dontDestroy = dontDestroy;
    p.allowBecomeTopWindow = allowTop;
}

void JournalWindow::OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>& go) {
    Note("OnClickButton:" + (go ? go->Name() : std::string("none")));
    BaseWindow::OnClickButton(go);
}

void AnimatedWindow::Reflect(Ostrel::FieldVisitor& v) {
    JournalWindow::Reflect(v);
    v.Field("enterMs", enterMs);
    v.Field("exitMs", exitMs);
    v.Field("exitLateMs", exitLateMs);
    v.Field("skipCompletion", skipCompletion);
}

Ostrel::Task<> AnimatedWindow::EnterAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    // A throw from here happens inside the coroutine, so it reaches the caller through the task.
    Note("EnterAnimation");
    co_await Ostrel::Async::Delay(enterMs);
    // With skipCompletion the task still ends normally, but the caller's action is not run.
    if (!skipCompletion) onComplete();
}

namespace {
// Takes the action by value, so the coroutine frame owns it after ExitAnimation has ended.
Ostrel::Task<> CompleteLater(int ms, std::function<void()> onComplete) {
    co_await Ostrel::Async::Delay(ms);
    onComplete();
}
}  // namespace

Ostrel::Task<> AnimatedWindow::ExitAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    Note("ExitAnimation");
    co_await Ostrel::Async::Delay(exitMs);
    if (exitLateMs > 0) {
        // Not awaited: with exitMs 100 and exitLateMs 200 the exit task ends at about 100 ms and
        // the completion runs at about 300 ms.
        CompleteLater(exitLateMs, std::move(onComplete)).Forget();
    } else {
        onComplete();
    }
}

void JournalListener::Reflect(Ostrel::FieldVisitor& v) {
    Component::Reflect(v);
    v.Field("tag", tag);
    v.Field("throwOnBeforeShow", throwOnBeforeShow);
}

// Records whether the window was already assigned when this callback came.
void JournalListener::OnWindowInit() { Note(std::string("OnWindowInit:") + (window_ ? "window set" : "no window")); }

void JournalListener::OnWindowBeforeShow(const Game::UI::UIWindowContextData::Ptr&) {
    Note("OnWindowBeforeShow");
    if (throwOnBeforeShow) throw std::runtime_error(tag + " refused");
}

void OrderProbe::Reflect(Ostrel::FieldVisitor& v) {
    Component::Reflect(v);
    v.Field("order", order);
}

void UiCoreFixture::SetUp() {
    PlayerFixture::SetUp();
    // The journal outlives a test, so entries left by the previous one are dropped here.
    Journal().clear();
    uiRoot = Ostrel::SceneObject::CreateUI("UI Root");
    Ostrel::RefCast<Ostrel::RectTransform>(uiRoot->GetTransform())->SetSizeDelta({1080, 1920});
    uiRoot->AddComponent<Ostrel::Canvas>();
    uiRoot->AddComponent<Ostrel::CanvasScaler>()->referenceResolution = {1080, 1920};
    uiRoot->AddComponent<Ostrel::GraphicRaycaster>();
    uiRoot->SetLayer(5);
    Ostrel::SceneObject::Create("EventSystem")->AddComponent<Ostrel::EventSystem>();
}

void UiCoreFixture::TearDown() {
    // Both references are let go while the player still exists. The flag below is static and would
    // otherwise carry over into the next test.
    manager = nullptr;
    uiRoot = nullptr;
    Game::UI::UIManager::isWidthScreen = false;
    PlayerFixture::TearDown();
}

void UiCoreFixture::MakeManager(bool withRootCanvas) {
    // Inactive while its fields are set: its set-up runs on activation, as from a template.
    const auto object = Ostrel::SceneObject::Create("UIManager");
    object->SetActive(false);
    manager = object->AddComponent<Game::UI::UIManager>();
    manager->uiRootTrans = uiRoot->GetTransform();
    if (withRootCanvas) {
        manager->m_uiRootCanvas = uiRoot->GetComponent<Ostrel::Canvas>();
        manager->m_uiRootCanvasScaler = uiRoot->GetComponent<Ostrel::CanvasScaler>();
    }
    object->SetActive(true);
}

void UiCoreFixture::AddTemplates(const std::map<std::string, std::string>& templates) {
    // The counter runs on across the tests of a process, so packs are called windows1, windows2
    // and so on without repeating a name.
    static int packs = 0;
    Ostrel::ContentPackBuilder pack("windows" + std::to_string(++packs));
    for (const auto& [key, text] : templates) pack.Add({key, "template", key + ".json"}, std::string_view(text));
    auto added = Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource());
    // Allows the catalog 20 frames. If it is still pending, the assert below leaves this function,
    // but the calling test goes on.
    for (int i = 0; i < 20 && !added.IsDone(); ++i) Step();
    ASSERT_TRUE(added.IsDone());
    // Loaded ahead, as a game preloads them: a show of a loaded template needs no wait.
    for (const auto& [key, text] : templates) {
        // An earlier test may have cached another template under the same key; dropping it makes
        // the load below take the new text.
        ABResourcesMgr::Instance().UnloadResource(key);
        auto load = ABResourcesMgr::Instance().LoadResource<Ostrel::SceneObject>(key);
        RunUntilDone(load, 20);
    }
}

std::string UiCoreFixture::WindowTemplate(const std::string& type, const std::string& fields,
                                          const std::string& children) {
    // The arguments are pasted in as raw JSON: fields must be an object and children an array,
    // like their defaults.
    return R"({ "name": ")" + type + R"(", "ui": true, "components": [
        { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [800, 800] } },
        { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
        { "type": "UiCoreTest.)" +
           type + R"(", "fields": )" + fields + R"( } ],
      "children": )" +
           children + " }";
}

std::vector<std::string> UiCoreFixture::TakeJournal() { return std::exchange(Journal(), {}); }

}  // namespace UiCoreTest
