/*
 * Registers the probe component's type and builds WAV bytes for the tests by forwarding to the
 * engine's encoder.
 */
#include "tests/platform/catalog/CatalogTestSupport.h"

#include "ostrel/platform/engine/AudioClip.h"

namespace CatalogTests {

OSTREL_REGISTER_TYPE(Probe);

std::vector<std::uint8_t> Wav16(int frequency, int channels, const std::vector<std::int16_t>& samples) {
    return Ostrel::EncodeWav16(frequency, channels, samples);
}

}  // namespace CatalogTests
