/*
 * Checks the small content records: their empty start, the label table's lookup and the version
 * check of DownloadInfo. The version tests restart the player for each pair of versions, because
 * the app version is a player option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/content/ABResourcesVersionInfo.h"
#include "ostrel/content/CatalogueKeyInLables.h"
#include "ostrel/content/DownloadInfo.h"
#include "tests/support/PlayerFixture.h"

namespace {

TEST(ContentRecords, StartEmpty) {
    const ABResourcesVersionInfo version;
    EXPECT_TRUE(version.key.empty() && version.versionCode.empty());
    const DownloadInfo info;
    EXPECT_FALSE(info.isDebug);
    EXPECT_TRUE(info.versionNeed.empty());
}

TEST(ContentRecords, GetKeysAnswersTheStoredList) {
    CatalogueKeyInLables table;
    EXPECT_EQ(table.GetKeys("ui"), nullptr);
    table.dic_Key_Lable_Value_Address["ui"] = {"Win_Main", "Win_Shop"};
    std::vector<std::string>* keys = table.GetKeys("ui");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(*keys, (std::vector<std::string>{"Win_Main", "Win_Shop"}));
    // The pointer leads to the list inside the table, so adding through it grows the stored list
    // from 2 to 3.
    keys->push_back("Win_Bag");
    EXPECT_EQ(table.dic_Key_Lable_Value_Address["ui"].size(), 3u);
    EXPECT_EQ(table.GetKeys("sound"), nullptr);
    // A null C string is answered like an unknown label.
    EXPECT_EQ(table.GetKeys(static_cast<const char*>(nullptr)), nullptr);
}

class VersionCheckTest : public Ostrel::Testing::PlayerFixture {
protected:
    std::string appVersion = "1.2.3";
    // Reads appVersion, so a test must set that before SetUp for it to count.
    Ostrel::PlayerOptions MakeOptions() override {
        auto options = PlayerFixture::MakeOptions();
        options.applicationVersion = appVersion;
        return options;
    }
    // Runs the check against app with a fresh player.
    bool Check(const std::string& need, const std::string& app) {
        // The fixture has already started a player, which must end before another starts. The
        // closing SetUp is matched by the test's own TearDown.
        TearDown();
        appVersion = app;
        SetUp();
        DownloadInfo info;
        info.versionNeed = need;
        return info.IsVersionCheckPass();
    }
};

TEST_F(VersionCheckTest, ComparesPartByPart) {
    struct Case {
        const char* need;
        const char* app;
        bool pass;
    };
    // Parts compare as numbers from the left and the first difference decides: for 1.10.0 against
    // 2.0.0, 2 beats 1 and the 10 no longer matters. A fourth part is ignored, and a leading blank
    // or plus sign is accepted.
    const Case cases[] = {
        {"1.2.3", "1.2.3", true},  {"1.2.4", "1.2.3", false},  {"1.2.3.9", "1.2.3", true}, {"1.2.3", "1.2.3.0", true},
        {"1.10.0", "2.0.0", true}, {"2.0.0", "1.10.0", false}, {"1.9.9", "1.10.0", true},  {"0.0.10", "0.1.0", true},
        {"1.2.3", "1.3.0", true},  {"1.3.0", "1.2.99", false}, {"2.0.0", "10.0.0", true},  {" 1.+2.3", "1.2.3", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.need, c.app), c.pass) << c.need << " against " << c.app;
        EXPECT_TRUE(log->Errors().empty()) << c.need << " against " << c.app;
    }
}

TEST_F(VersionCheckTest, FailuresAreOneErrorLineAndFalse) {
    struct Case {
        const char* need;
        const char* app;
    };
    // Either side fails when it has fewer than three parts or when one of the three is empty, not
    // a number or, like 99999999999, too large for a 32-bit integer.
    const Case cases[] = {
        {"", "1.2.3"},     {"1.2", "1.2.3"},  {"1.x.3", "1.2.3"},           {"1.2.3", "1.2"},
        {"1.2.", "1.2.3"}, {"1..3", "1.2.3"}, {"1.2.99999999999", "1.2.3"}, {"1.2.3", "1.2.beta"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Check(c.need, c.app)) << c.need << " against " << c.app;
        EXPECT_EQ(log->Errors().size(), 1u) << c.need << " against " << c.app;
        // Together with the line above, this shows that the error is the sole line logged.
        EXPECT_EQ(log->Lines().size(), 1u);
    }
}

// Uses no fixture, so no player supplies an app version, and the check must answer false.
TEST(VersionCheckWithoutPlayer, IsFalse) {
    DownloadInfo info;
    info.versionNeed = "1.0.0";
    EXPECT_FALSE(info.IsVersionCheckPass());
}

}  // namespace
