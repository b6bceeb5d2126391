#pragma once

#include <string>

namespace Ostrel {

// Facts about the running application and its device.
class Application {
public:
    static const std::string& PersistentDataPath();
    static const std::string& Version();
    static bool IsEditor();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int frameRate);
    static const std::string& DeviceUniqueIdentifier();
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace Ostrel
