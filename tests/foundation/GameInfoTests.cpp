#include "ostrel/foundation/GameInfo.h"

#include <gtest/gtest.h>

#include "ostrel/foundation/Structs.h"

namespace {

// Files stored by earlier versions are found by these names: they must never change.
TEST(GameInfo, SaveFileNamesThatStoredFilesRelyOn) {
    EXPECT_EQ(GameInfo::playerDataFName, "pd.gd");
    EXPECT_EQ(GameInfo::gameDataFName, "gd.gd");
    EXPECT_EQ(GameInfo::orePresetFName, "opd.gd");
    EXPECT_EQ(GameInfo::oreDataFName, "od.gd");
    EXPECT_EQ(GameInfo::idleOreRecordFName, "idleR.gd");
    // The remote-configuration fetches send these as attribute sets: they must stay empty.
    static_assert(std::is_empty_v<userAttributes> && std::is_empty_v<appAttributes> && std::is_empty_v<Structs>);
}

}  // namespace
