#pragma once
// The story's pseudo-random source: the Park-Miller generator (multiplier 48271) the reference
// runtime uses, so seeded RANDOM and shuffles match it.

namespace ink::detail {

class Prng {
public:
    explicit Prng(long long seed) {
        seed_ = seed % 2147483647;
        if (seed_ <= 0) seed_ += 2147483646;
    }
    int Next() {
        seed_ = (seed_ * 48271) % 2147483647;
        return static_cast<int>(seed_);
    }

private:
    long long seed_;
};

}  // namespace ink::detail
