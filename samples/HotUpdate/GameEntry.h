#pragma once

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Component.h"

namespace HotUpdate {

// The sample play logic's entry component, carried by the "HotUpdateEntry" template. It
// brings up the UI root, shows the sample window, clicks its button through the event system,
// presses the back key, and hides and destroys the window, logging each step; beside it, it
// brings up the camera rig and moves and shakes the camera. Then it runs the game manager's
// start-up, which switches the engine log off.
class GameEntry : public Ostrel::Component {
    OSTREL_OBJECT(GameEntry, Ostrel::Component)

public:
    GameEntry() = default;

protected:
    void OnFirstFrame() override;

private:
    Ostrel::Task<> RunSample();
    Ostrel::Task<> ShowWindowTour();
};

}  // namespace HotUpdate
