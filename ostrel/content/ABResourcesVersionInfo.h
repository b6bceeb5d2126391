#pragma once

#include <string>

// A content key with the version code of its content; filled and read by the play logic.
class ABResourcesVersionInfo {
public:
    std::string key;
    std::string versionCode;
};
