#pragma once

namespace Ostrel {

// Initialises libsodium once per process; throws std::runtime_error if it cannot.
void EnsureSodium();

}  // namespace Ostrel
