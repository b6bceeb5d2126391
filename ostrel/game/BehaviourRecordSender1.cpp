/*
 * Starts analytics when the singleton is first made and sends events on request. OnInit launches
 * StartAnalytics without waiting for it, so a caller can already hold the instance while the
 * services are still starting. LogString and LogLevel turn a std::exception into an error log
 * line, so such a failure does not reach the game code.
 */
#include "ostrel/game/BehaviourRecordSender1.h"

#include <exception>

#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "ostrel/platform/services/OnlineServices.h"

namespace ForAOT {

void BehaviourRecordSender1::OnInit() {
    Singleton::OnInit();
    StartAnalytics().Forget();
}

Ostrel::Task<> BehaviourRecordSender1::StartAnalytics() {
    co_await Ostrel::OnlineServices::InitializeAsync();
    co_await Ostrel::OnlineServices::Analytics().CheckForRequiredConsents();
    Ostrel::Log::Info(Ostrel::ToString(Ostrel::OnlineServices::State()));
    // Reached only when both awaits succeed; a failure leaves it false.
    isFinish = true;
}

void BehaviourRecordSender1::LogString(std::string s) {
    try {
        Ostrel::OnlineServices::Analytics().CustomData(std::move(s));
    } catch (const std::exception& e) {
        Ostrel::Log::Error(e.what());
    }
}

void BehaviourRecordSender1::LogLevel() {
    try {
        Ostrel::EventParameters parameters;
        parameters.emplace_back("waitJump", 1);
        // Adds WHit0 and WHit1.
        for (int i = 0; i < 2; ++i) parameters.emplace_back("WHit" + std::to_string(i), 1);
        Ostrel::OnlineServices::Analytics().CustomData("lv", parameters);
    } catch (const std::exception& e) {
        Ostrel::Log::Error(e.what());
    }
}

void BehaviourRecordSender1::LogAD(int) {}

}  // namespace ForAOT
