/*
 * Supplies the scene side of window management: the root canvas, one root object per window layer,
 * and conversions between screen and UI space. At start it fills the layer table and then takes
 * over windows already under the UI root; layer root objects are made only when first asked for.
 * The public show and hide calls turn a window or class into the class key that the base manager
 * works with.
 */
#include "ostrel/ui/core/UIManager.h"

#include "ostrel/foundation/ListPool.h"
#include "ostrel/platform/catalog/BuiltInResources.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Log.h"

OSTREL_REGISTER_TYPE(Game::UI::UIManager);

namespace Game::UI {

void UIManager::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseUIManager::Reflect(visitor);
    visitor.Field("uiRootTrans", uiRootTrans);
    visitor.Field("m_uiRootCanvas", m_uiRootCanvas);
    visitor.Field("m_uiRootCanvasScaler", m_uiRootCanvasScaler);
    visitor.Field("eventSystem", eventSystem);
    visitor.Field("uiCam", uiCam);
}

// Existing windows come last, once the layer table that GetTargetWindowRoot and
// GetTargetWindowBaseDepth read has been filled.
void UIManager::OnInit() {
    BaseUIManager::OnInit();
    SetCanvasScaler();
    InitWindowRoot();
    InitExistWindows();
}

void UIManager::OnDestroy() {
    // The base tears down first, while the layer table is still there to be read.
    BaseUIManager::OnDestroy();
    m_WindowRootDic.clear();
    es = nullptr;
}

void UIManager::SetCanvasScaler() {
    const Ostrel::Vector2 design = GetCanvasDesignResolution();
    const auto w = static_cast<float>(Ostrel::Screen::Width());
    const auto h = static_cast<float>(Ostrel::Screen::Height());
    // A 2400x1080 screen (2.22) against a 1920x1080 design (1.78) takes this branch. Without a
    // scaler the design size is the screen size, the ratios are equal and the flag stays false.
    if (w / h > design.x / design.y) {
        if (m_uiRootCanvasScaler) m_uiRootCanvasScaler->matchWidthOrHeight = 1.0f;
        isWidthScreen = true;
    }
}

void UIManager::InitWindowRoot() {
    for (const UIWindowType type : AllWindowTypes) {
        // The enum's number doubles as the layer's start depth, so renumbering the types changes
        // how layers stack.
        m_WindowRootDic.emplace(type, WindowRootInfo{nullptr, static_cast<int>(type)});
    }
}

void UIManager::InitExistWindows() {
    if (!m_uiRootCanvas || !uiRootTrans) return;
    auto windows = ObjPool::ListPool<Ostrel::Ref<BaseWindow>>::Pop();
    uiRootTrans->GetSceneObject()->GetComponentsInChildren<BaseWindow>(true, *windows);
    for (const auto& window : *windows) {
        BeginInitWindow(window);
        EndInitWindow(window, true);
        // Windows that are already active never went through a show, so their show properties are
        // applied here.
        if (window && window->GetSceneObject()->ActiveSelf()) ApplyWindowShowProperty(window);
    }
    ObjPool::ListPool<Ostrel::Ref<BaseWindow>>::Push(std::move(windows));
}

Ostrel::Ref<Ostrel::Transform> UIManager::GetTargetWindowRoot(UIWindowType windowType) {
    const auto it = m_WindowRootDic.find(windowType);
    if (it == m_WindowRootDic.end()) return {};
    // Taken by reference so that the root made below is stored in the table and reused by later
    // calls.
    WindowRootInfo& info = it->second;
    if (!info.root) {
        // A layer root belongs under the root canvas; without one there is nowhere to put it.
        if (!m_uiRootCanvas) return {};
        const auto object = Ostrel::SceneObject::CreateUI(UI::ToString(windowType) + "Root");
        Core::UITools::AddChildToTarget(m_uiRootCanvas->GetTransform(), object->GetTransform(), true, true);
        info.root = Ostrel::RefCast<Ostrel::RectTransform>(object->GetTransform());
        Core::UITools::FillInCanvas(info.root);
    }
    return info.root;
}

int UIManager::GetTargetWindowBaseDepth(UIWindowType windowType) {
    const auto it = m_WindowRootDic.find(windowType);
    // A type missing from the table gets depth 1, the same value BaseWindow::Init starts from.
    return it == m_WindowRootDic.end() ? 1 : it->second.startDepth;
}

bool UIManager::CanCreateWindow(WindowClass type) {
    if (m_uiRootCanvas) return true;
    Ostrel::Log::Error("UIManager has no root canvas, can't create window! window = " + type->shortName);
    return false;
}

Ostrel::Task<Ostrel::Ref<BaseWindow>> UIManager::ShowWindow(WindowClass type, UIWindowContextData::Ptr showData) {
    // Answers with a finished task, so callers can await the result without a special case for
    // null.
    if (type == nullptr) return Ostrel::FromResult(Ostrel::Ref<BaseWindow>{});
    return Base_ShowWindow(type, true, {}, std::move(showData));
}

void UIManager::HideWindow(WindowClass type) {
    if (type != nullptr) Base_HideWindow(type, true, {}, {});
}

// The window serves only to name its class. With a null window nothing happens and onComplete is
// not called.
void UIManager::HideWindow(const Ostrel::Ref<BaseWindow>& window, std::function<void()> onComplete,
                           UIWindowContextData::Ptr hideData) {
    if (window) Base_HideWindow(&window->GetType(), true, std::move(onComplete), std::move(hideData));
}

bool UIManager::IsTouchingUI() {
    // The event system is looked up only while none is held. Pointer ids of 3 and above are not
    // asked about.
    if (!es) es = Ostrel::EventSystem::Current();
    if (!es) return false;
    return es->IsPointerOverGameObject() || es->IsPointerOverGameObject(0) || es->IsPointerOverGameObject(1) ||
           es->IsPointerOverGameObject(2);
}

// Edges count as outside: with corners (100, 500) and (300, 200), the point (200, 300) is in and
// (100, 300) is not. Swapped corners match no point; z is ignored.
bool UIManager::IsPosInRect(Ostrel::Vector3 p, Ostrel::Vector3 screenLeftUp, Ostrel::Vector3 screenRightDown) {
    return p.x > screenLeftUp.x && p.y < screenLeftUp.y && p.x < screenRightDown.x && p.y > screenRightDown.y;
}

bool UIManager::IsPointingRect(Ostrel::Vector3 screenLeftUp, Ostrel::Vector3 screenRightDown) const {
    // Mouse input without a touch answers false, and GetTouch(0) is reached only when a touch
    // exists.
    if (Ostrel::Input::TouchCount() == 0) return false;
    const Ostrel::Vector2 p = Ostrel::Input::GetTouch(0).position;
    return IsPosInRect({p.x, p.y, 0}, screenLeftUp, screenRightDown);
}

Ostrel::Vector2 UIManager::GetCanvasDesignResolution() const {
    if (m_uiRootCanvasScaler) return m_uiRootCanvasScaler->referenceResolution;
    return {static_cast<float>(Ostrel::Screen::Width()), static_cast<float>(Ostrel::Screen::Height())};
}

Ostrel::Vector2 UIManager::GetCanvasActiveSize() const {
    if (m_uiRootCanvas) {
        const Ostrel::Rect pixels = m_uiRootCanvas->PixelRect();
        const float scale = m_uiRootCanvas->ScaleFactor();
        // Converts pixels to canvas units: 2400x1080 pixels at a scale factor of 1.5 give
        // 1600x720.
        return {pixels.width / scale, pixels.height / scale};
    }
    return {static_cast<float>(Ostrel::Screen::Width()), static_cast<float>(Ostrel::Screen::Height())};
}

Ostrel::Vector3 UIManager::ScreenToUIWorldPoint(Ostrel::Vector3 _p) const {
    Ostrel::Vector3 world = uiCam->ScreenToWorldPoint(_p);
    // Puts the point on the root canvas's plane, whatever depth the camera returned. Both uiCam
    // and the root canvas must be set.
    world.z = m_uiRootCanvas->GetTransform()->Position().z;
    return world;
}

Ostrel::Vector2 UIManager::UIWorldToScreenPoint(Ostrel::Vector3 _p) const {
    const Ostrel::Vector3 screen = uiCam->WorldToScreenPoint(_p);
    return {screen.x, screen.y};
}

Ostrel::Ref<Ostrel::SceneObject> UIManager::LoadTemplate(const std::string& path) {
    return Ostrel::BuiltInResources::LoadTemplate(path);
}

}  // namespace Game::UI
