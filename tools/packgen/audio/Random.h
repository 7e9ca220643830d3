#pragma once

#include <cstdint>
#include <string_view>

namespace packgen::audio {

// A small deterministic generator (splitmix64). Its sequence depends only on the seed, unlike the
// standard distributions, whose results differ between library versions.
class Random {
public:
    explicit Random(uint64_t seed = 1) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }
    // Uniform integer in [lo, hi].
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

    // FNV-1a of a name: the seed of everything generated for it.
    static uint64_t hash(std::string_view text) {
        uint64_t h = 0xCBF29CE484222325ull;
        for (unsigned char c : text) {
            h ^= c;
            h *= 0x100000001B3ull;
        }
        return h;
    }

private:
    uint64_t state_;
};

}  // namespace packgen::audio
