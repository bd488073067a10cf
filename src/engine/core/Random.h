#pragma once
// engine::Random: a seedable pseudo-random source (xoshiro256**, seeded through SplitMix64),
// the same sequence on every platform for the same seed. Owned by the World (seeded from
// WorldDef::randomSeed); code that must be reproducible takes a Random& parameter.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EED5EED5EEDull);
    void Seed(std::uint64_t seed);

    // Uniform 64 random bits.
    std::uint64_t NextU64();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range
    // is empty (max <= min).
    int Range(int minInclusive, int maxExclusive);
    // Uniform integer in [minInclusive, maxInclusive]; returns minInclusive when max < min.
    int RangeInclusive(int minInclusive, int maxInclusive);
    // Uniform real in [minInclusive, maxInclusive] (both ends reachable); with max < min the
    // bounds are swapped.
    float Range(float minInclusive, float maxInclusive);
    double Range(double minInclusive, double maxInclusive);
    // Uniform real in [0, 1].
    float Value();
    // True with probability p (clamped to [0, 1]).
    bool Chance(double p);

private:
    std::uint64_t state_[4];
};

}  // namespace engine
