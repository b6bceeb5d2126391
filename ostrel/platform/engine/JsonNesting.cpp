/*
 * Finds out whether brackets nest too deep in one pass with a counter, building no document and
 * stopping at the first bracket past the limit.
 */
#include "ostrel/platform/engine/JsonNesting.h"

namespace Ostrel {

bool NestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With a limit of 2, "[[[" answers true at the third bracket, while "[][][]" never
                // gets past depth 1.
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                // The depth is unsigned: a stray closing bracket would wrap it around.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return false;
}

}  // namespace Ostrel
