#pragma once

#include <stdexcept>

namespace Game {

// A text that does not read as the number or truth value asked for, or one out of range.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Game
