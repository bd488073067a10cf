/*
 * Turns four shared state words into a repeatable stream of draws and shapes those into integers,
 * reals and chance results. Seed fills the state before NextU64 reads it, and the ranges draw
 * through NextU64. Results therefore depend on the seed and on the order and number of earlier
 * draws.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1 to 63, since a shift by 64 bits is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
    // SplitMix64 spreads any seed (0 included) over the whole state, which must not be zero.
    for (auto& s : state_) s = SplitMix64(seed);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The subtraction cannot overflow, because maxExclusive is above minInclusive here.
    return RangeInclusive(minInclusive, maxExclusive - 1);
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Widened first because the full int range spans 2^32 values, more than int can hold.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    // Rejection keeps every value equally likely: drop draws from the incomplete last block.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    // With span 3 the limit is UINT64_MAX - 1, so a single value is redrawn; a power of two
    // rejects none.
    std::uint64_t draw;
    do {
        draw = NextU64();
    } while (draw > limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

double Random::Range(double minInclusive, double maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // 53 random bits over 2^53 - 1 so that both ends can come out.
    const double unit = static_cast<double>(NextU64() >> 11) / static_cast<double>((1ull << 53) - 1);
    return std::clamp(minInclusive + (maxInclusive - minInclusive) * unit, minInclusive, maxInclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    const double v = Range(static_cast<double>(minInclusive), static_cast<double>(maxInclusive));
    return std::clamp(static_cast<float>(v), minInclusive, maxInclusive);
}

float Random::Value() { return Range(0.0f, 1.0f); }

bool Random::Chance(double p) {
    // The negated test also sends NaN to false. No draw is spent here or for p >= 1.
    if (!(p > 0)) return false;
    if (p >= 1) return true;
    return Range(0.0, 1.0) < p;
}

}  // namespace engine
