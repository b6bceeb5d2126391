#pragma once

#include <string>

// World constants of the play logic, the save-file names, and the visible-area bounds that
// the camera manager publishes after each measurement.
class GameInfo {
public:
    GameInfo() = delete;

    static constexpr float boundRight = 4.9f;
    static constexpr float boundLeft = -4.9f;
    static constexpr float boundTop = 14.0f;
    static constexpr float boundBottom = -1.0f;
    static constexpr float boundBottomForPlayer = -400.0f;
    static inline const std::string playerDataFName = "pd.gd";
    static inline const std::string gameDataFName = "gd.gd";
    static inline const std::string orePresetFName = "opd.gd";
    static inline const std::string oreDataFName = "od.gd";
    static inline const std::string idleOreRecordFName = "idleR.gd";
    static constexpr float undergroundPosY = -2.2f;

    static inline float screenRight = 0;
    static inline float screenLeft = 0;
    static inline float screenTop = 0;
    static inline float screenBottom = 0;
    static inline float attackableTop = 0;
};
