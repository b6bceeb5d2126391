/*
 * Copies text byte by byte, replacing control bytes with a hex escape.
 */
#include "ostrel/platform/engine/PrintableText.h"

#include "ostrel/platform/engine/Hex.h"

namespace Ostrel {

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and be escaped as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            AppendHex(out, u);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace Ostrel
