/*
 * Exclusive-or with a one-byte key over a buffer, in place or into a second one: 0x41 under key
 * 0x0F becomes 0x4E, and 0x4E becomes 0x41 again.
 */
#include "ostrel/foundation/SaveScramble.h"

namespace Game {

// Plain loops: the compiler turns them into wide vector operations.
void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t key) noexcept {
    std::uint8_t* const data = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) data[i] ^= key;
}

// An empty source writes nothing, whatever target is.
void ScrambleCopy(std::span<const std::uint8_t> source, std::uint8_t* target, std::uint8_t key) noexcept {
    const std::uint8_t* const data = source.data();
    const std::size_t size = source.size();
    for (std::size_t i = 0; i < size; ++i) target[i] = static_cast<std::uint8_t>(data[i] ^ key);
}

}  // namespace Game
