#pragma once

#include <string>

// A download descriptor; the play logic fills it and asks whether the running build is new enough.
class DownloadInfo {
public:
    std::string addressMain;
    std::string addressPath;
    std::string versionNeed;  // lowest application version allowed: three or more integers joined by '.'
    std::string curVersion;
    bool isDebug = false;

    // Whether the application's version is at least versionNeed, comparing the first, then
    // the second, then the third number (later parts ignored). Any failure (too few parts, a
    // part that is not a 32-bit integer, no running player) is one error line and false.
    bool IsVersionCheckPass() const;
};
