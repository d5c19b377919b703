// A small random generator of the tests' own (a 64-bit linear congruential
// one), so that the random cases are the same on every machine and library.
#ifndef TABFIT_TESTS_SUPPORT_RNG_H
#define TABFIT_TESTS_SUPPORT_RNG_H

#include <cstdint>

namespace tabfit::testing {

struct Rng {
  std::uint64_t state;
  std::uint64_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  }
  double uniform() { return static_cast<double>(next()) * 0x1.0p-53; }  // [0, 1)
  double symmetric() { return 2.0 * uniform() - 1.0; }                  // [-1, 1)
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return uniform() < p; }
};

}  // namespace tabfit::testing

#endif
