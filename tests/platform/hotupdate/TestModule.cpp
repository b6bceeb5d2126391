// A code module for the loader tests. Its static initialiser leaves a trace, so a test can tell
// whether any of its code ran.

#include <cstdio>
#include <cstdlib>

namespace {

struct Mark {
    Mark() {
        if (const char* path = std::getenv("OSTREL_TEST_MODULE_MARK")) {
            if (std::FILE* file = std::fopen(path, "a")) {
                std::fputs(TEST_MODULE_TAG "\n", file);
                std::fclose(file);
            }
        }
    }
};

const Mark mark;

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* OstrelTestModuleTag() { return TEST_MODULE_TAG; }
