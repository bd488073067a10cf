#pragma once
// Kelvane::BattleRandom: the one generator every battle draws from. The app makes it once
// per run from the --seed option (or a fresh seed) and provides it through
// world.services(); each level takes its own seed from it, logs it, and builds its board
// and plays from that seed alone. So a run with the same --seed, the same choices and the
// same input plays the same boards with the same outcome.

#include <cstdint>

#include "engine/core/Random.h"

namespace Kelvane {

class BattleRandom {
public:
    explicit BattleRandom(std::uint64_t seed) : seed_(seed), random_(seed) {}

    std::uint64_t seed() const { return seed_; }
    // The seed of the next level; every call gives the next one of a fixed sequence.
    std::uint64_t NextLevelSeed() { return random_.NextU64() >> 16; }

private:
    std::uint64_t seed_;
    engine::Random random_;
};

}  // namespace Kelvane
