/*
 * Runs preferences, time, input, logging, frame phases and file access against a live player
 * supplied by the shared fixture. The services are reached through static calls, while player, log
 * and dataPath come from the fixture. Tests of persistence destroy the player and build another on
 * the same data path, so a value read afterwards must have come from disk. Tests of frame
 * behaviour move time on with Step, since injected keys, a new time scale and phase hooks show
 * their effect in a later frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Preferences.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

using ServicesTest = Testing::PlayerFixture;

TEST_F(ServicesTest, PreferencesPersistAcrossPlayers) {
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON", 1), 1);
    // Reading with a fallback must not store the fallback, so the key is still absent after the
    // GetInt above.
    EXPECT_FALSE(Preferences::HasKey("Audio_BG_ON"));
    Preferences::SetInt("Audio_BG_ON", 0);
    // Reset first, because a bare assignment would construct the second player while the first is
    // still alive.
    player.reset();
    player = std::make_unique<Player>(MakeOptions());
    EXPECT_TRUE(Preferences::HasKey("Audio_BG_ON"));
    // The fallback 1 differs from the stored 0, so getting 0 proves that the file was read.
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON", 1), 0);
}

TEST_F(ServicesTest, CorruptPreferenceFileReadsEmptyAndIsReplacedOnWrite) {
    log.reset();
    player.reset();
    std::filesystem::create_directories(dataPath);
    std::ofstream(dataPath / "preferences.json") << "{ not json";
    player = std::make_unique<Player>(MakeOptions());
    // The capture starts after the player exists, so the one line counted below comes from the
    // first preference read and not from building the player.
    log = std::make_unique<Testing::LogCapture>();
    EXPECT_EQ(Preferences::GetInt("k", 5), 5);
    EXPECT_EQ(log->Lines().size(), 1u);
    Preferences::SetInt("k", 3);
    player.reset();
    player = std::make_unique<Player>(MakeOptions());
    EXPECT_EQ(Preferences::GetInt("k", 5), 3);
}

class PreferencesFileTest : public Testing::PlayerFixture {
protected:
    // A new player that finds text as its preferences file.
    void RestartWith(const std::string& text) {
        // The capture goes before the player and comes back after it, so Warnings holds only what
        // is logged once the new player is up.
        log.reset();
        player.reset();
        std::filesystem::create_directories(dataPath);
        // Binary mode writes the bytes exactly as given, which the tests with malformed bytes
        // depend on.
        std::ofstream(dataPath / "preferences.json", std::ios::binary) << text;
        player = std::make_unique<Player>(MakeOptions());
        log = std::make_unique<Testing::LogCapture>();
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& line : log->Lines())
            if (line.level == LogLevel::Warning) lines.push_back(line.text);
        return lines;
    }
};

TEST_F(PreferencesFileTest, EntriesThatAreNotIntegersAreDroppedAndTheOthersStay) {
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits; low and high are the exact ends of
    // the range and must stay. 1e2 equals 100 but is written as a floating-point number, so it is
    // dropped too.
    RestartWith(R"({"ints": {"half": 1.5, "wide": 4294967296, "huge": 1e300, "text": "7", "list": [1],
                             "none": null, "low": -2147483648, "high": 2147483647, "kept": 3, "exp": 1e2}})");
    EXPECT_EQ(Preferences::GetInt("kept", 0), 3);
    EXPECT_EQ(Preferences::GetInt("low", 0), -2147483648);
    EXPECT_EQ(Preferences::GetInt("high", 0), 2147483647);
    for (const char* dropped : {"half", "wide", "huge", "text", "list", "none", "exp"}) {
        EXPECT_FALSE(Preferences::HasKey(dropped)) << dropped;
    }
    // One warning for each of the seven dropped names, and none for kept, low or high.
    EXPECT_EQ(Warnings().size(), 7u);
    EXPECT_TRUE(log->Contains("preference \"half\" dropped: its value is not a 32-bit integer"));
}

TEST_F(PreferencesFileTest, FileOfTheWrongShapeReadsEmpty) {
    // The arrays guard against an index being taken for a key: [5, 6] must not answer to "0". Even
    // {} warns, because it has no ints object.
    for (const char* text : {R"({"ints": [5, 6]})", R"([{"ints": {"0": 1}}])", R"({"ints": 4})", R"({})", "7"}) {
        RestartWith(text);
        EXPECT_FALSE(Preferences::HasKey("0")) << text;
        EXPECT_EQ(Warnings().size(), 1u) << text;
    }
}

TEST_F(PreferencesFileTest, WarningsCarryNoRawBytesOfTheFile) {
    // The first text does give a the value 1, but the object is never closed, so nothing of it is
    // kept and the fallback 9 is returned.
    for (const std::string& text :
         {std::string("{\"ints\": {\"a\": 1, \xFF\xFE\x01}"), std::string("{\"ints\": {\"a\": \"\xC3\x28\"}}"),
          std::string("{\"ints\": {\"line\\nbreak\u0007\": 1.5}}")}) {
        RestartWith(text);
        EXPECT_EQ(Preferences::GetInt("a", 9), 9);
        const auto warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        // Only printable ASCII passes, from space to tilde; a line break or a byte such as 0xFF
        // copied from the file would fail.
        for (const unsigned char c : warnings[0]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << warnings[0];
    }
}

TEST_F(ServicesTest, TimeScalesDeltaAndCountsFrames) {
    Step();
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60);
    // The scale is set between frames and applies to the next one: 0.5 * 1/60 for the scaled
    // delta, while the unscaled delta stays 1/60.
    Time::SetTimeScale(0.5f);
    Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f / 60);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);
}

TEST_F(ServicesTest, InjectedKeysAreSeenOnlyInTheNextFrame) {
    Input::InjectKeyDown(KeyCode::Escape);
    // An injected key waits for the next Step, is down for that single frame and is gone after the
    // following one.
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
    // The hooks are added as audio, content, tasks, so the expected order can come only from the
    // phases.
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
    // A missing parent folder is an error; the write does not create it.
    EXPECT_THROW(Files::WriteAtomically(dataPath / "missing" / "f", std::string_view("x")),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(Files::ReadAllText(file), "old");
    // Counting entries works only while nothing else is stored in dataPath; setting a preference
    // in this test could add a file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dataPath)) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary left behind
}

// A regular file is read to the size it tells; one that tells none (size 0, as /proc's do)
// and an empty one are read to their end.
TEST_F(ServicesTest, ReadAllReadsFilesThatTellNoSizeToTheirEnd) {
    const auto file = dataPath / "g.txt";
    Files::WriteAtomically(file, std::string_view("seven b"));
    EXPECT_EQ(Files::ReadAllText(file), "seven b");
    Files::WriteAtomically(file, std::string_view(""));
    EXPECT_EQ(Files::ReadAllText(file), "");
    // This path exists on Linux only, where the process status text holds a "Pid:" line.
    const std::string status = Files::ReadAllText("/proc/self/status");
    EXPECT_NE(status.find("Pid:"), std::string::npos);
}

}  // namespace
