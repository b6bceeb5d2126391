#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Game {

// Combines every byte with key by exclusive-or; applying it twice restores the bytes.
void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t key) noexcept;

// The same pass from one buffer into another of at least source's size.
void ScrambleCopy(std::span<const std::uint8_t> source, std::uint8_t* target, std::uint8_t key) noexcept;

}  // namespace Game
