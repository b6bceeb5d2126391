// Text decoding of save files: any bytes come out well-formed, well-formed bytes unchanged.

#include <cstdlib>

#include "ostrel/foundation/Utf8.h"
#include "fuzz/FuzzPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = Ostrel::Fuzz::Text(data, size);
    const bool valid = Game::Utf8::IsValid(bytes);
    const std::string text = Game::Utf8::Sanitize(bytes);
    if (!Game::Utf8::IsValid(text)) std::abort();
    if (valid != (text == bytes)) std::abort();
    // Each replaced part takes three bytes and stands for at least one: never more than triple.
    if (text.size() > bytes.size() * 3) std::abort();
    return 0;
}
