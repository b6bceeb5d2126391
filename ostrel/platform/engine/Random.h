#pragma once

#include <cstdint>
#include <random>

namespace Ostrel {

// The engine's one shared random generator.
class Random {
public:
    static void InitState(std::uint32_t seed) { Generator().seed(seed); }

    // A float from 0 to 1, both ends possible.
    static float Value() { return Range(0.0f, 1.0f); }

    // A float from min to max, both ends possible.
    static float Range(float min, float max) {
        const double unit = static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max());
        return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
    }

    // An integer from min (included) to max (excluded); equal bounds give min.
    static int Range(int min, int max) {
        if (max <= min) return min;
        std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
        return static_cast<int>(d(Generator()));
    }

private:
    static std::mt19937& Generator() {
        static std::mt19937 generator{std::random_device{}()};
        return generator;
    }
};

}  // namespace Ostrel
