/*
 * Runs the start-up, then keeps the game clock and the pending save from frame to frame. OnInit1
 * launches StartUp, which wraps StartUpSteps and records in report_ how it went. OnFrame advances
 * the clock unless the game is paused, and OnFrameEnd writes a save if one was requested. Pause,
 * speed and save requests only set fields that these frame hooks read later.
 */
#include "ostrel/game/GameMgr1.h"

#include <exception>
#include <typeinfo>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/foundation/FileData.h"
#include "ostrel/foundation/GameInfo.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Demangle.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Preferences.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/sound/SoundMgr.h"

OSTREL_REGISTER_TYPE(ForAOT::GameMgr1);

namespace ForAOT {
namespace {

// An error's type and message, as far as the language keeps them (it keeps no trace).
std::string FullText(const std::exception& error) {
    return Ostrel::Demangled(typeid(error).name()) + ": " + error.what();
}

}  // namespace

GameMgr1::GameMgr1() {
    isPlayerAutoMove = true;
    speedScale = 1;
}

void GameMgr1::Reflect(Ostrel::FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("isInitFinish", isInitFinish);
    visitor.Field("isGamePause", isGamePause);
    visitor.Field("isPlayerAutoMove", isPlayerAutoMove);
    visitor.Field("isGotNetTimeSucc", isGotNetTimeSucc);
}

// ---- start-up ----

void GameMgr1::OnInit1() { StartUp().Forget(); }

Ostrel::Task<> GameMgr1::StartUp() {
    ++report_.startUpsBegun;
    report_.startUpEnded = false;
    // The error still goes on to the handler for errors nothing observes.
    try {
        // The steps run in a coroutine of their own, so each way out of them, early return or
        // error, comes back here to be recorded.
        Ostrel::Task<> steps = StartUpSteps();
        co_await steps;
    } catch (const std::exception& e) {
        report_.startUpError = e.what();
        report_.startUpEnded = true;
        throw;
    }
    report_.startUpEnded = true;
}

Ostrel::Task<> GameMgr1::StartUpSteps() {
    Ostrel::Log::SetEnabled(false);
    Ostrel::Screen::SetSleepTimeout(Ostrel::Screen::NeverSleep);
    Ostrel::Application::SetTargetFrameRate(60);
    while (Ostrel::DateTime::Now().Second() >= 21) co_await Ostrel::Async::DelayFrame(1);
    co_await LoadRes();
    // In the editor, login and the version gate are skipped and their report fields stay
    // untouched.
    if (!Ostrel::Application::IsEditor()) {
        // Each answer goes to a local first: GCC 12 miscompiles a co_await inside an if condition.
        const bool loggedIn = co_await LogIn();
        report_.loggedIn = loggedIn;
        // Ends the steps without an error: StartUp still sets startUpEnded, but no player data is
        // read.
        if (!loggedIn) co_return;
        const bool versionAllowed = co_await GetConfig();
        report_.versionGateOpen = versionAllowed;
        if (!versionAllowed) co_return;
    }
    InitPlayerData();
    Debugger::Log(std::to_string(Ostrel::Preferences::GetInt("adTotalCount", 0)));
    CheckToEnterGameOrHome();
}

Ostrel::Task<> GameMgr1::LoadRes() { return Ostrel::CompletedTask(); }

void GameMgr1::InitPlayerData() {
    try {
        // Only the length is kept; the text is dropped. A std::exception stops here, so the
        // start-up goes on.
        report_.playerDataLength = FileData::GetD(GameInfo::playerDataFName).size();
    } catch (const std::exception& e) {
        report_.playerDataError = FullText(e);
        Debugger::LogError(report_.playerDataError);
    }
}

void GameMgr1::CheckToEnterGameOrHome() {}

// ---- game clock and speed ----

void GameMgr1::OnFrame() { UpdateTime(); }

void GameMgr1::UpdateTime() {
    // While paused, deltaTime keeps the 0 that PauseGame set and gameTime stands still.
    if (isGamePause) return;
    // A frame of 0.02 s at speed 2 adds 0.04 s to the game clock.
    deltaTime = Ostrel::Time::DeltaTime() * static_cast<float>(speedScale);
    gameTime += deltaTime;
}

void GameMgr1::PauseGame() {
    deltaTime = 0;
    isGamePause = true;
}

void GameMgr1::BackToHomeFromLevel() { PauseGame(); }

void GameMgr1::ResumeGame() {
    isGamePause = false;
    // Stands until the next UpdateTime writes the scaled delta; gameTime is not moved here.
    deltaTime = Ostrel::Time::DeltaTime();
}

// Switches between 1 and 2: 1 becomes 2, and 2 goes back to 1.
void GameMgr1::OnChangeSpeedScale() { speedScale = speedScale < 2 ? speedScale + 1 : 1; }

void GameMgr1::ResetSpeedScale() { speedScale = 1; }

// ---- saves ----

void GameMgr1::SavePlayerDataRequest() { isSavePlayerData = true; }

void GameMgr1::OnFrameEnd() {
    if (isSavePlayerData) SavePlayerData();
}

void GameMgr1::SavePlayerData() {
    // With no playerDataText set, an empty text is written.
    FileData::WriteIn(playerDataText ? playerDataText() : std::string(), playerDataFileName);
    // Cleared only after WriteIn returns; if it throws, OnFrameEnd tries again next frame.
    isSavePlayerData = false;
}

// ---- level entry and preferences ----

Ostrel::Task<> GameMgr1::GameStart(int lv, bool autoHideLoading) {
    static_cast<void>(lv);
    static_cast<void>(autoHideLoading);
    OnEnterGameToReleaseHomeRes();
    ResetSpeedScale();
    // Not a coroutine: the work above is done by the time the call returns, whether or not the
    // task is awaited.
    return Ostrel::CompletedTask();
}

void GameMgr1::OnEnterGameToReleaseHomeRes() {
    try {
        SoundMgr::Instance()->StopAndReleaseBGM(true);
    } catch (const std::exception& e) {
        // Logged and dropped, so that GameStart still goes on to reset the speed.
        Debugger::LogError(e.what());
    }
}

void GameMgr1::OnSelectEnterLastFightOrNot(bool isEnterLastFight) {
    if (isEnterLastFight) GameStart(1, false).Forget();
}

void GameMgr1::SetPlayerAutoMove(bool isAutoM) {
    isPlayerAutoMove = isAutoM;
    // Stored inverted: true writes 0 and false writes 1.
    Ostrel::Preferences::SetInt("DonotAutoMove", isAutoM ? 0 : 1);
}

}  // namespace ForAOT
