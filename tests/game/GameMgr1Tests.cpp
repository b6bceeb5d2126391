/*
 * Checks the game manager inside a player that runs as the editor: its clock with speed and pause,
 * player data saves, level entry, the movement preference and the start-up. Most steps are private
 * and reached through GameMgr1TestAccess, while Step advances the player by a frame so that the
 * manager's own updates run. Saves are requested during a frame and written at its end, which is
 * why SaveRequester exists as a component. The start-up depends on the seconds of the device
 * clock, so the fixture keeps the start time in a field that a derived fixture can change.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ostrel/foundation/FileData.h"
#include "ostrel/game/GameMgr1.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Preferences.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/sound/SoundMgr.h"
#include "tests/game/GameMgr1TestAccess.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;
using ForAOT::GameMgr1;
using ForAOT::GameMgr1TestAccess;

namespace {

// Asks the game manager for saves during the per-frame updates of the frames it is armed.
class SaveRequester : public Component {
    OSTREL_OBJECT(SaveRequester, Component)

public:
    Ref<GameMgr1> manager;
    // Holds for one frame: OnFrame makes this many requests and sets it back to 0, so a test arms
    // it again for each frame it wants.
    int requestsPerFrame = 0;

    void Reflect(FieldVisitor& visitor) override {
        Component::Reflect(visitor);
        visitor.Field("manager", manager);
    }

protected:
    void OnFrame() override {
        for (int i = 0; i < requestsPerFrame; ++i) manager->SavePlayerDataRequest();
        requestsPerFrame = 0;
    }
};

OSTREL_REGISTER_TYPE(SaveRequester);

class GameMgr1Test : public Testing::PlayerFixture {
protected:
    PlayerOptions MakeOptions() override {
        PlayerOptions options = PlayerFixture::MakeOptions();
        options.isEditor = true;
        options.utcOffsetMinutes = 8 * 60;
        // Read here and not written as a constant, because StartUpClockTest changes the field
        // before it calls this method.
        options.clockStart = clockStart;
        return options;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        manager = SceneObject::Create("game")->AddComponent<GameMgr1>();
    }
    // Runs the start-up with the log switched back on after its first step, and answers the
    // frames it took until it read the player data.
    int FramesUntilPlayerDataRead() {
        GameMgr1TestAccess::StartUp(*manager);
        EXPECT_FALSE(Log::Enabled());
        // The start-up switches the log off, and the loop below waits for a log line. If the log
        // stayed off, that line would be dropped and the loop would run to its limit.
        Log::SetEnabled(true);
        int frames = 0;
        // The longest expected wait is 39 seconds at 60 frames each, 2340 frames, so the limit of
        // 5000 is reached only when the data is not read.
        while (!log->Contains("file not exist ") && frames < 5000) {
            Step();
            ++frames;
        }
        return frames;
    }

    DateTime clockStart = DateTime(2026, 12, 26, 13, 0, 20, 0, DateTimeKind::Utc);
    Ref<GameMgr1> manager;
};

TEST_F(GameMgr1Test, TheGameClockFollowsTheFrameTimeTimesTheSpeed) {
    EXPECT_EQ(manager->GetSpeedScale(), 1);
    EXPECT_TRUE(manager->isPlayerAutoMove);
    player->SetFixedDeltaTime(0.016);
    Step();
    EXPECT_FLOAT_EQ(manager->DeltaTime(), 0.016f);
    // The speed switches between 1 and 2: this call doubles the frame time from 0.016 to 0.032,
    // and the next one goes back to 1.
    GameMgr1TestAccess::OnChangeSpeedScale(*manager);
    EXPECT_EQ(manager->GetSpeedScale(), 2);
    const float before = manager->GameTime();
    Step();
    EXPECT_FLOAT_EQ(manager->DeltaTime(), 0.032f);
    EXPECT_FLOAT_EQ(manager->GameTime(), before + 0.032f);
    GameMgr1TestAccess::OnChangeSpeedScale(*manager);
    EXPECT_EQ(manager->GetSpeedScale(), 1);
    // The engine's own time scale is the game's business only through the frame time.
    Time::SetTimeScale(0.5f);
    Step();
    EXPECT_FLOAT_EQ(manager->DeltaTime(), 0.008f);
}

TEST_F(GameMgr1Test, PauseFreezesTheClockAndResumeTakesTheUnmultipliedFrameTime) {
    player->SetFixedDeltaTime(0.016);
    GameMgr1TestAccess::OnChangeSpeedScale(*manager);
    Step(3);
    const float frozen = manager->GameTime();
    // The frame time drops to 0 at once, without waiting for the next frame, and the speed of 2 is
    // kept for the time after the pause.
    manager->PauseGame();
    EXPECT_EQ(manager->DeltaTime(), 0);
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_EQ(manager->DeltaTime(), 0);
        EXPECT_EQ(manager->GameTime(), frozen);
    }
    manager->ResumeGame();
    EXPECT_FLOAT_EQ(manager->DeltaTime(), 0.016f);  // not yet times the speed
    Step();
    EXPECT_FLOAT_EQ(manager->DeltaTime(), 0.032f);
    EXPECT_FLOAT_EQ(manager->GameTime(), frozen + 0.032f);

    GameMgr1TestAccess::BackToHomeFromLevel(*manager);
    EXPECT_TRUE(manager->isGamePause);
    EXPECT_EQ(manager->DeltaTime(), 0);
}

TEST_F(GameMgr1Test, RequestsOfOneFrameCostOneSaveAtItsEnd) {
    int saves = 0;
    // The function counts its own calls and writes the count into the text, so both the number of
    // saves and the file's content show how often a save ran.
    GameMgr1TestAccess::SetPayload(
        *manager,
        [&] {
            ++saves;
            return "level " + std::to_string(saves);
        },
        "player.sav");
    auto requester = SceneObject::Create("requester")->AddComponent<SaveRequester>();
    requester->manager = manager;
    Step();
    requester->requestsPerFrame = 2;
    Step();
    // Two requests within the frame set the same flag, and the save at the end of that frame
    // clears it. The further step below must not save again.
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(GameMgr1TestAccess::IsSaveRequested(*manager));
    EXPECT_EQ(FileData::GetD("player.sav"), "level 1");
    Step();
    EXPECT_EQ(saves, 1);
}

TEST_F(GameMgr1Test, AFailedWriteLeavesTheRequestStandingForTheNextFrame) {
    GameMgr1TestAccess::SetPayload(
        *manager, [] { return std::string("kept"); }, "player.sav");
    // A folder where the file should be makes the write fail.
    const auto blocker = std::filesystem::path(FileData::GetFullPath("player.sav"));
    // The inner folder makes the path of player.sav itself a folder. The request then survives
    // each failed frame, at the cost of one error line per try, until the folder is removed and
    // the next frame writes the file.
    std::filesystem::create_directories(blocker / "inside");
    manager->SavePlayerDataRequest();
    Step();
    EXPECT_TRUE(GameMgr1TestAccess::IsSaveRequested(*manager));
    EXPECT_EQ(log->Errors().size(), 1u);
    Step();
    EXPECT_EQ(log->Errors().size(), 2u);
    std::filesystem::remove_all(blocker);
    Step();
    EXPECT_FALSE(GameMgr1TestAccess::IsSaveRequested(*manager));
    EXPECT_EQ(FileData::GetD("player.sav"), "kept");
}

TEST_F(GameMgr1Test, LevelEntryAlwaysLeavesTheSpeedAtOne) {
    GameMgr1TestAccess::OnChangeSpeedScale(*manager);
    auto entered = manager->GameStart(3, true);
    EXPECT_TRUE(entered.IsCompleted());
    EXPECT_EQ(manager->GetSpeedScale(), 1);
    EXPECT_TRUE(log->Errors().empty());

    // Without a sound manager the music release fails; the error is logged and the speed reset.
    DestroyImmediate(SoundMgr::Instance()->GetSceneObject());
    GameMgr1TestAccess::OnChangeSpeedScale(*manager);
    log->Clear();
    // The failure must stay inside the method: the task is dropped here, so the log and the speed
    // are the only places where the outcome can be seen.
    manager->GameStart(1, false).Forget();
    EXPECT_EQ(manager->GetSpeedScale(), 1);
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(log->Errors().back(), "the reference holds no object");

    GameMgr1TestAccess::OnChangeSpeedScale(*manager);
    // Declining the last fight enters no level and leaves the speed at 2; accepting it goes
    // through level entry and resets it to 1.
    GameMgr1TestAccess::OnSelectEnterLastFightOrNot(*manager, false);
    EXPECT_EQ(manager->GetSpeedScale(), 2);
    GameMgr1TestAccess::OnSelectEnterLastFightOrNot(*manager, true);
    EXPECT_EQ(manager->GetSpeedScale(), 1);
}

TEST_F(GameMgr1Test, AutomaticMovementIsStoredAsItsOppositePreference) {
    manager->SetPlayerAutoMove(false);
    EXPECT_FALSE(manager->isPlayerAutoMove);
    // The default of -1 tells a key that was not written from a stored 0. The stored value is
    // inverted: 1 means that automatic movement is off.
    EXPECT_EQ(Preferences::GetInt("DonotAutoMove", -1), 1);
    manager->SetPlayerAutoMove(true);
    EXPECT_TRUE(manager->isPlayerAutoMove);
    EXPECT_EQ(Preferences::GetInt("DonotAutoMove", -1), 0);
}

TEST_F(GameMgr1Test, InTheEditorTheStartUpReadsThePlayerDataRightAfterThePreload) {
    Preferences::SetInt("adTotalCount", 7);
    GameMgr1TestAccess::StartUp(*manager);
    // Seconds read 20: no frame is waited, and the whole start-up has run.
    EXPECT_EQ(AsyncScheduler::Current().PendingCount(), 0u);
    EXPECT_FALSE(Log::Enabled());
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_TRUE(log->Lines().empty());  // every line dropped
    EXPECT_FALSE(manager->isInitFinish);
}

class StartUpClockTest : public GameMgr1Test, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    PlayerOptions MakeOptions() override {
        // Must come before the base call, which copies the field into the options. The first
        // number of the pair becomes the seconds of the start time.
        clockStart = DateTime(2026, 12, 26, 13, 0, GetParam().first, 0, DateTimeKind::Utc);
        return GameMgr1Test::MakeOptions();
    }
};

TEST_P(StartUpClockTest, TheStartUpWaitsForTheFirstTwentySecondsOfAMinute) {
    Preferences::SetInt("adTotalCount", 7);
    const int frames = FramesUntilPlayerDataRead();
    // Starting at second 21 leaves 39 seconds to the next minute, or 2340 frames. One frame of
    // slack either way covers where the change of second falls. Second 20, the base fixture's
    // default, needs no wait at all.
    EXPECT_NEAR(frames, GetParam().second, 1);
    EXPECT_TRUE(log->Contains("7"));
}

// Start seconds and the frames (at 60 a second) until the seconds read 0 again.
INSTANTIATE_TEST_SUITE_P(GameMgr1, StartUpClockTest,
                         ::testing::Values(std::pair{21, 39 * 60}, std::pair{59, 60}, std::pair{40, 20 * 60}));

}  // namespace
