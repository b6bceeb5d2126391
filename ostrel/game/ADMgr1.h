#pragma once

#include "ostrel/platform/engine/Component.h"

namespace ForAOT {

// The advertising manager's place in a scene; it does nothing yet.
class ADMgr1 : public Ostrel::Component {
    OSTREL_OBJECT(ADMgr1, Ostrel::Component)

public:
    ADMgr1() = default;

protected:
    void OnFirstFrame() override {}
    void OnFrame() override {}
};

}  // namespace ForAOT
