#pragma once

#include <string>

#include "ostrel/foundation/Singleton.h"
#include "ostrel/platform/async/Task.h"

namespace ForAOT {

// Sends the game's analytics events. Its creation starts the analytics start-up.
class BehaviourRecordSender1 : public Game::Singleton<BehaviourRecordSender1> {
public:
    BehaviourRecordSender1() = default;

    void LogString(std::string s);
    void LogLevel();
    void LogAD(int adScene);

protected:
    void OnInit() override;

private:
    Ostrel::Task<> StartAnalytics();

    bool isFinish = false;
};

}  // namespace ForAOT
