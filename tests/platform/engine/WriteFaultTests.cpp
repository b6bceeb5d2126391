#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Preferences.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/WriteFaults.h"

using namespace Ostrel;
using Testing::EveryWriteFault;
using Testing::InjectedFault;
using Testing::TemporariesIn;

namespace {

using WriteFaultTest = Testing::PlayerFixture;

TEST_F(WriteFaultTest, EachFailingStepKeepsTheOldFileWholeOrTheNewOneAfterTheRename) {
    const auto file = dataPath / "state.bin";
    for (const auto& fault : EveryWriteFault()) {
        // Written without a fault, so each round starts from the same old content.
        Files::WriteAtomically(file, std::string_view("old content"));
        try {
            // Unwinding destroys this object before the handler runs, so the later checks read the
            // disk without the fault.
            InjectedFault injected(fault);
            Files::WriteAtomically(file, std::string_view("new content, longer"));
            ADD_FAILURE() << fault.what << ": the write reported success";
        } catch (const std::filesystem::filesystem_error& e) {
            EXPECT_EQ(e.code(), std::error_code(fault.error, std::generic_category())) << fault.what;
            if (fault.NewContentInPlace()) {
                EXPECT_NE(std::string(e.what()).find("folder flush failed"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(Files::ReadAllText(file), fault.NewContentInPlace() ? "new content, longer" : "old content")
            << fault.what;
        EXPECT_TRUE(TemporariesIn(dataPath).empty()) << fault.what;
    }
}

TEST_F(WriteFaultTest, APreferenceThatCannotBeStoredFailsAndTheNextRunReadsTheFileAsItIs) {
    Preferences::SetInt("kept", 1);
    for (const auto& fault : EveryWriteFault()) {
        {
            InjectedFault injected(fault);
            EXPECT_THROW(Preferences::SetInt("changed", 2), std::filesystem::filesystem_error) << fault.what;
        }
        // The next run sees what is on disk: the old map, or the new one after the rename.
        player.reset();
        player = std::make_unique<Player>(MakeOptions());
        EXPECT_EQ(Preferences::GetInt("kept"), 1) << fault.what;
        EXPECT_EQ(Preferences::HasKey("changed"), fault.NewContentInPlace()) << fault.what;
        EXPECT_TRUE(TemporariesIn(dataPath).empty()) << fault.what;
        // A fault after the rename leaves the key stored; removing it lets the next round start
        // without it.
        Preferences::DeleteKey("changed");
    }
}

TEST_F(WriteFaultTest, EachWriteOfANameRemovesTheTemporariesThatKilledWritersLeft) {
    const std::string gone = std::to_string(Testing::GonePid());
    const std::filesystem::path preferencesFile = Preferences::FilePath();
    const std::string preferences = preferencesFile.filename().string();
    const std::string stale[] = {"state.bin.tmp" + gone + "-1", preferences + ".tmp" + gone + "-2"};
    ASSERT_EQ(preferencesFile.parent_path(), dataPath);
    for (const std::string& name : stale) std::ofstream(dataPath / name) << "partial";
    const std::string live = "state.bin.tmp" + std::to_string(::getppid()) + "-3";
    std::ofstream(dataPath / live) << "a live writer's";

    Files::WriteAtomically(dataPath / "state.bin", std::string_view("content"));
    Preferences::SetInt("written", 1);
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(dataPath / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(dataPath / live));
}

}  // namespace
