#pragma once

#include "platform/engine/Component.h"

namespace HotUpdate {

// The sample play logic's entry component, carried by the "HotUpdateEntry" template.
class GameEntry : public Ostrel::Component {
    OSTREL_OBJECT(GameEntry, Ostrel::Component)

public:
    GameEntry() = default;

protected:
    void OnFirstFrame() override;
};

}  // namespace HotUpdate
