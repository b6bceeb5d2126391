#pragma once

#include <string>

namespace Ostrel {

// Integer key-value store kept in a file under the persistent data folder. Every write
// replaces the file atomically; one that cannot (see Files::WriteAtomically) throws the
// platform's std::filesystem::filesystem_error, and this run keeps the change in memory. A file that cannot be read, or is not a map of names to
// integers, counts as empty; an entry whose value is not a 32-bit integer is dropped. Both
// leave a warning in the log.
class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static std::string FilePath();
};

}  // namespace Ostrel
