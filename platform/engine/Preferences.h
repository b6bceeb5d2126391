#pragma once

#include <string>

namespace Ostrel {

// Integer key-value store kept in a file under the persistent data folder. Every write
// replaces the file atomically; a file that cannot be read counts as empty.
class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static std::string FilePath();
};

}  // namespace Ostrel
