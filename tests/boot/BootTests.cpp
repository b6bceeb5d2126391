/*
 * Runs the boot sequence over the content that BootFixture writes and checks its log lines,
 * progress bar, frame timing and resulting scene. A boot that succeeds destroys its own object and
 * leaves one HotUpdateEntry; one that fails leaves the boot object in place, with the bar at the
 * width of the last step reached. Tests that need to see single frames step by hand instead of
 * calling RunBoot. The device identifier decides whether the load path stays at the local server
 * or becomes the content delivery address, which is why there are two device fixtures.
 */
#include <gtest/gtest.h>

#include "ostrel/boot/CdnConfig.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/hotupdate/MetadataRegistry.h"
#include "tests/boot/BootFixture.h"

using namespace Ostrel;
using namespace BootTest;

namespace {

// The boot's own lines, in the order they came, leaving out the content manager's.
std::vector<std::string> BootLines(const Testing::LogCapture& log) {
    static const std::vector<std::string> ours{"TestLoadPath", "start load assembly", "finish load assembly",
                                               "play logic started"};
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        // Error lines are kept whatever their text, so comparing the full list also proves that no
        // error was logged.
        if (std::find(ours.begin(), ours.end(), line.text) != ours.end() || line.level == LogLevel::Error) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

using TestDeviceBoot = BootFixture;

TEST_F(TestDeviceBoot, BootsToTheEntryKeepingTheLocalServerAddress) {
    // Read before the boot, so that the comparison below shows the boot left the address as it
    // was.
    const std::string localServer = MainEntry::LoadPath();
    Prepare();
    RunBoot();
    // Two further frames give a second entry or a late log line the chance to show up.
    Step(2);
    EXPECT_FALSE(boot);
    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_EQ(MainEntry::LoadPath(), localServer);
    EXPECT_EQ(localServer, "http://127.0.0.1:8080/Tessarvault");
    EXPECT_EQ(BootLines(*log), (std::vector<std::string>{"TestLoadPath", "start load assembly", "finish load assembly",
                                                         "play logic started"}));
    for (const auto& key : ABResourcesMgr::aotDllList) {
        EXPECT_TRUE(MetadataRegistry::Shared().IsRegistered(key)) << key;
    }
}

TEST_F(TestDeviceBoot, BarGoesToSevenTenthsThenFullWidthAndKeepsItsHeight) {
    Prepare();
    // Starts from the width before the first frame and then records changes only, so the expected
    // list is 1.25, 0.7 x 5.619 = 3.9333 and 5.619, with no step between them.
    std::vector<float> widths{BarWidth()};
    for (int i = 0; i < 120 && boot; ++i) {
        Step();
        // The bar is a child of the boot object and goes with it, so its size is read only while
        // the boot object is alive.
        if (boot && BarWidth() != widths.back()) widths.push_back(BarWidth());
        if (boot) {
            EXPECT_FLOAT_EQ(BarHeight(), SceneHeight);
        }
    }
    EXPECT_EQ(widths, (std::vector<float>{SceneWidth, 0.7f * FullWidth, FullWidth}));
}

TEST_F(TestDeviceBoot, ExactlyFourFramesBetweenModuleLoadAndCatalogAddition) {
    Prepare();
    // Once the module has loaded, the runtime catalog on disk gains a marker key, so the frame
    // in which the marker appears is the frame of the boot's catalog addition.
    long long moduleFrame = -1;
    long long catalogFrame = -1;
    auto hasMarker = [] {
        const auto keys = Catalog::Current().Keys();
        return std::find(keys.begin(), keys.end(), "Marker") != keys.end();
    };
    for (int i = 0; i < 120 && catalogFrame < 0; ++i) {
        Step();
        // Checked before the marker is written further down, so the marker can be seen at the
        // earliest one frame after the module. With the module seen in frame n, the marker has to
        // appear in frame n + 4.
        if (moduleFrame >= 0 && hasMarker()) catalogFrame = Time::FrameCount();
        if (moduleFrame < 0 && ModuleLoaded()) {
            moduleFrame = Time::FrameCount();
            ContentPackBuilder marked("sample");
            marked.Add({"Marker", "text", "marker.txt"}, std::string_view("x"));
            marked.WriteToFolder(RuntimeFolder());
        }
    }
    ASSERT_GE(moduleFrame, 0);
    EXPECT_EQ(catalogFrame - moduleFrame, 4);
}

TEST_F(TestDeviceBoot, EntryInstantiatedOnceAndBootObjectDestroyedInThatFrame) {
    Prepare();
    // Taken while the boot object is alive, because the component is still asked for its entry
    // after the object has been destroyed.
    const Ref<MainEntry> component = boot->GetComponent<MainEntry>();
    long long entryFrame = -1;
    long long bootGoneFrame = -1;
    for (int i = 0; i < 120 && bootGoneFrame < 0; ++i) {
        Step();
        // Both checks follow the same Step, so equal numbers mean the same frame. If neither event
        // happened both would stay at -1 and compare equal; the entry count below rules that out.
        if (entryFrame < 0 && EntryCount() > 0) entryFrame = Time::FrameCount();
        if (!boot) bootGoneFrame = Time::FrameCount();
    }
    EXPECT_EQ(entryFrame, bootGoneFrame);
    Step(5);
    EXPECT_EQ(EntryCount(), 1u);
    // The destroyed boot still answers the entry it instantiated.
    ASSERT_TRUE(component->EntryObject());
    EXPECT_EQ(component->EntryObject()->Name(), "HotUpdateEntry");
}

class OtherDeviceBoot : public BootFixture {
protected:
    // Set in the constructor, which runs before SetUp, because MakeOptions copies the identifier
    // into the player options.
    OtherDeviceBoot() { deviceId = "ffffffffffffffffffffffffffffffff"; }
};

TEST_F(OtherDeviceBoot, PublishesTheContentDeliveryAddress) {
    Prepare();
    RunBoot();
    Step(2);
    EXPECT_EQ(MainEntry::LoadPath(), CdnConfig::cdn_url() + "/?path=");
    EXPECT_TRUE(MainEntry::LoadPath().ends_with("/content/?path="));
    // The list has no "TestLoadPath" line, which is logged on the test device only.
    EXPECT_EQ(BootLines(*log),
              (std::vector<std::string>{"start load assembly", "finish load assembly", "play logic started"}));
}

TEST_F(TestDeviceBoot, NonZeroRegistrationLogsOneLineAndRegistersTheRest) {
    // The second image is the broken one, so the images after it show that registration carries on
    // past a failure.
    const std::string broken = ABResourcesMgr::aotDllList[1];
    Prepare({.brokenImageKey = broken});
    RunBoot();
    EXPECT_EQ(log->Errors(),
              (std::vector<std::string>{"LoadMetadataForAOTAssembly:" + broken + ". ret:BadImageFormat"}));
    for (const auto& key : ABResourcesMgr::aotDllList) {
        EXPECT_EQ(MetadataRegistry::Shared().IsRegistered(key), key != broken) << key;
    }
    EXPECT_FALSE(boot);
}

// One fault with the state it should leave behind. The error part is a bare pointer, so the string
// it points into has to outlive the test run.
struct FailureCase {
    const char* name;
    ContentOptions options;
    float barWidth;         // where the bar stays
    const char* errorPart;  // the error line names the cause
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase; without it, failures would print the parameter as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class BootFailure : public BootFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BootFailure, EndsTheSequenceLeavingTheBootObjectAndTheBar) {
    const FailureCase& c = GetParam();
    Prepare(c.options);
    // The boot object is expected to survive, so this runs all 60 frames.
    RunBoot(60);
    EXPECT_TRUE(boot);
    EXPECT_EQ(EntryCount(), 0u);
    EXPECT_FALSE(boot->GetComponent<MainEntry>()->EntryObject());
    EXPECT_FLOAT_EQ(BarWidth(), c.barWidth);
    const auto errors = log->Errors();
    ASSERT_FALSE(errors.empty());
    // Only the last error has to name the cause; other errors may come before it.
    EXPECT_NE(errors.back().find(c.errorPart), std::string::npos) << errors.back();
    EXPECT_FALSE(log->Contains("play logic started"));
}

// The bar width tells how far the boot came: 1.25 when a code image is missing, 3.9333 when the
// module is missing or refused, and 5.619 when the catalog or the entry template fails after the
// module has loaded.
INSTANTIATE_TEST_SUITE_P(
    Steps, BootFailure,
    ::testing::Values(FailureCase{"MissingCodeImage",
                                  {.missingKey = ABResourcesMgr::aotDllList[2]},
                                  SceneWidth,
                                  ABResourcesMgr::aotDllList[2].c_str()},
                      FailureCase{"MissingModule", {.missingKey = "HotUpdate.dll"}, 0.7f * FullWidth, "HotUpdate.dll"},
                      FailureCase{"TamperedModule", {.tamperModule = true}, 0.7f * FullWidth, "signature"},
                      FailureCase{"MissingLocalCatalog", {.catalogAddable = false}, FullWidth, "catalog.json"},
                      FailureCase{"MissingEntryTemplate", {.missingKey = "HotUpdateEntry"}, FullWidth, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestDeviceBoot, CatalogCheckAnsweringFalseDoesNotStopTheBoot) {
    Prepare({.initialisationFails = true});
    RunBoot();
    Step(2);
    // This line is not logged as an error: BootLines would keep an error, yet the list below
    // equals that of a normal boot.
    EXPECT_TRUE(log->Contains("init failed"));
    EXPECT_FALSE(boot);
    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_EQ(BootLines(*log), (std::vector<std::string>{"TestLoadPath", "start load assembly", "finish load assembly",
                                                         "play logic started"}));
}

TEST_F(TestDeviceBoot, MissingBarEndsTheSequenceWithAnError) {
    Prepare({.withoutBar = true});
    RunBoot(60);
    EXPECT_TRUE(boot);
    EXPECT_FALSE(ModuleLoaded());
    const auto errors = log->Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MainEntry.sr"), std::string::npos) << errors[0];
    // The boot's lines are in order, so the error being last shows that the sequence logged
    // nothing of its own afterwards. The missing bar is noticed only once the code images are
    // done.
    EXPECT_EQ(BootLines(*log).back(), errors[0]);
    EXPECT_TRUE(log->Contains("finish load assembly"));
}

TEST_F(TestDeviceBoot, TamperedModuleRunsNothingOfItself) {
    Prepare({.tamperModule = true});
    RunBoot(60);
    EXPECT_FALSE(ModuleLoaded());
}

TEST_F(TestDeviceBoot, MissingEntryTemplateLogsTheContentManagersLine) {
    // BootFailure covers the same fault; here the content manager's own line, with the key after
    // the colon, is checked.
    Prepare({.missingKey = "HotUpdateEntry"});
    RunBoot(60);
    EXPECT_TRUE(log->Contains("ab load return null:HotUpdateEntry"));
}

}  // namespace
