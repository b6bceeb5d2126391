#include "ostrel/platform/hotupdate/detail/Sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace Ostrel {

void EnsureSodium() {
    // sodium_init is safe to call repeatedly and from several threads; 1 means "already done".
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

}  // namespace Ostrel
