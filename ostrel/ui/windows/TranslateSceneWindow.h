#pragma once

#include <functional>
#include <optional>

#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/RawImage.h"
#include "ostrel/platform/engine/Routine.h"
#include "ostrel/platform/engine/Vector.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IWindowAnimation.h"

namespace Game::UI {

class UIManager;

// The full-screen scene-transition cover on the Top layer: its enter closes the cover onto a
// centre point, its exit opens it again. The cover is ima drawn with a material of the shader
// "UI/TopTrans" ("_Center", "_LengthScale", "_SizeScaleX"). Closing and opening change the
// length by max / fadeTime * 0.02 per frame (40 frames with the defaults, at any frame rate) in
// routines on the window's object, which stop with it.
//
// UIManager::ShowTranslateWindow and HideTranslateWindow drive it. What they add to the plain
// show and hide, so that nothing depends on the frame rate:
// - The finish action and auto-hide flag of a ShowTranslateWindow call belong to the closing
//   that call began, also when the closing ends before the show completes (above about 66
//   frames a second). enterFinish and autoHide still keep the last call's values for closings
//   begun by other paths, and for a call that found the window already showing.
// - An auto-hide or HideTranslateWindow that comes after the closing ended but before the
//   window is registered as showing runs once it is registered.
// - A ShowTranslateWindow during an opening waits until the opening has ended: the cover opens
//   fully before it closes again. Any other show during an opening finishes that hide first, as
//   the window manager does for every hide still to complete, which stops the opening there.
// - A max that is not a finite number above zero, or a fadeTime that is not a finite number of
//   seconds above zero and at most a minute, would never end the routines (or hold the cover for
//   days): such a closing or opening is refused with an error line and jumps to its end at once.
//
// A window destroyed or deactivated mid-closing or mid-opening stops its routine: that
// routine's completion action, enterFinish and auto-hide never run.
class TranslateSceneWindow : public BaseWindow, public IWindowAnimation {
    OSTREL_OBJECT(TranslateSceneWindow, BaseWindow)

public:
    TranslateSceneWindow() = default;

    Ostrel::Ref<Ostrel::RawImage> ima;
    float max = 2.5f;
    float fadeTime = 0.8f;
    std::function<void()> enterFinish;
    // The last window of this class that was set up (none once it is destroyed).
    inline static Ostrel::Ref<TranslateSceneWindow> instance;
    bool autoHide = false;

    // Makes the material once (and gives it to ima); the aspect ratio at every call.
    void SetMat();
    void SetLength(float _l);
    // _v is the centre already divided by the screen size.
    void SetCenterPoint(Ostrel::Vector2 _v);
    void FadeToShow(std::function<void()> _onfinish);
    void FadeToHide(std::function<void()> _onfinish);

    // Closes the cover; the task completes after 600 ms, while the closing may still run.
    Ostrel::Task<> EnterAnimation(UIWindowContextData::Ptr showData, std::function<void()> onComplete) override;
    // Opens the cover; the task is complete at once, the completion action runs at the opening's end.
    Ostrel::Task<> ExitAnimation(UIWindowContextData::Ptr hideData, std::function<void()> onComplete) override;

    bool IsClosing() const { return closing_.IsRunning(); }
    bool IsOpening() const { return opening_.IsRunning(); }
    const Ostrel::Ref<Ostrel::Material>& CoverMaterial() const { return mat; }

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnDestroy() override;

private:
    friend class UIManager;
    struct ClosingEnd {
        std::function<void()> finish;
        bool autoHide = false;
    };

    Ostrel::Routine FadeToFull(std::function<void()> _onfinish);
    Ostrel::Routine FadeToZero(std::function<void()> _onfinish);
    // False (with an error line) when the routines could never end.
    bool StepIsUsable() const;
    bool IsRegisteredAsShowing() const;
    // A hide asked for when the cover has closed but the show is not registered yet waits for
    // the registration; true when the hide was deferred so.
    bool DeferHideUntilShown();
    Ostrel::Routine HideOnceShown();

    Ostrel::Ref<Ostrel::Material> mat;
    Ostrel::RoutineHandle closing_;
    Ostrel::RoutineHandle opening_;
    // Set by the ShowTranslateWindow call whose show began the closing, read at its end.
    std::optional<ClosingEnd> closingEnd_;
    bool hideDeferred_ = false;
};

}  // namespace Game::UI
