#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

using ServicesTest = Testing::PlayerFixture;

TEST_F(ServicesTest, PreferencesPersistAcrossPlayers) {
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON", 1), 1);
    EXPECT_FALSE(Preferences::HasKey("Audio_BG_ON"));
    Preferences::SetInt("Audio_BG_ON", 0);
    player.reset();
    player = std::make_unique<Player>(MakeOptions());
    EXPECT_TRUE(Preferences::HasKey("Audio_BG_ON"));
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON", 1), 0);
}

TEST_F(ServicesTest, CorruptPreferenceFileReadsEmptyAndIsReplacedOnWrite) {
    log.reset();
    player.reset();
    std::filesystem::create_directories(dataPath);
    std::ofstream(dataPath / "preferences.json") << "{ not json";
    player = std::make_unique<Player>(MakeOptions());
    log = std::make_unique<Testing::LogCapture>();
    EXPECT_EQ(Preferences::GetInt("k", 5), 5);
    EXPECT_EQ(log->Lines().size(), 1u);
    Preferences::SetInt("k", 3);
    player.reset();
    player = std::make_unique<Player>(MakeOptions());
    EXPECT_EQ(Preferences::GetInt("k", 5), 3);
}

TEST_F(ServicesTest, TimeScalesDeltaAndCountsFrames) {
    Step();
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60);
    Time::SetTimeScale(0.5f);
    Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f / 60);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);
}

TEST_F(ServicesTest, InjectedKeysAreSeenOnlyInTheNextFrame) {
    Input::InjectKeyDown(KeyCode::Escape);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(ServicesTest, LogDisabledDropsEveryLine) {
    Log::Info("one");
    Log::SetEnabled(false);
    Log::Error("two");
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"one"}));
}

TEST_F(ServicesTest, FrameStepsRunInTheirStatedOrderWhateverTheOrderOfHooking) {
    std::vector<std::string> ran;
    player->AddPhaseHook(FramePhase::Audio, [&] { ran.push_back("audio"); });
    player->AddPhaseHook(FramePhase::ContentOperations, [&] { ran.push_back("content"); });
    player->AddPhaseHook(FramePhase::TaskWaits, [&] {
        ran.push_back("tasks");
        // Hooked while the frame runs: a later step already runs in this frame.
        if (ran.size() == 1) player->AddPhaseHook(FramePhase::WebRequests, [&] { ran.push_back("web"); });
    });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"tasks", "web", "content", "audio"}));
}

TEST_F(ServicesTest, AtomicWriteRefusesAFolderAndKeepsTheOldFile) {
    const auto file = dataPath / "f.txt";
    Files::WriteAtomically(file, std::string_view("old"));
    EXPECT_THROW(Files::WriteAtomically(dataPath, std::string_view("x")), std::filesystem::filesystem_error);
    EXPECT_THROW(Files::WriteAtomically(dataPath / "missing" / "f", std::string_view("x")),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(Files::ReadAllText(file), "old");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dataPath)) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary left behind
}

}  // namespace
