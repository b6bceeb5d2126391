#include "foundation/GameInfo.h"

#include <gtest/gtest.h>

#include "foundation/Structs.h"

namespace {

TEST(GameInfo, SaveFileNamesAndBounds) {
    EXPECT_EQ(GameInfo::playerDataFName, "pd.gd");
    EXPECT_EQ(GameInfo::gameDataFName, "gd.gd");
    EXPECT_EQ(GameInfo::orePresetFName, "opd.gd");
    EXPECT_EQ(GameInfo::oreDataFName, "od.gd");
    EXPECT_EQ(GameInfo::idleOreRecordFName, "idleR.gd");
    EXPECT_FLOAT_EQ(GameInfo::boundRight, 4.9f);
    EXPECT_FLOAT_EQ(GameInfo::boundLeft, -4.9f);
    EXPECT_FLOAT_EQ(GameInfo::boundTop, 14.0f);
    EXPECT_FLOAT_EQ(GameInfo::boundBottom, -1.0f);
    EXPECT_FLOAT_EQ(GameInfo::boundBottomForPlayer, -400.0f);
    EXPECT_FLOAT_EQ(GameInfo::undergroundPosY, -2.2f);
    EXPECT_EQ(GameInfo::screenRight, 0.0f);
    EXPECT_EQ(GameInfo::attackableTop, 0.0f);
    static_assert(std::is_empty_v<userAttributes> && std::is_empty_v<appAttributes> && std::is_empty_v<Structs>);
}

}  // namespace
