// The C library's pow with an exponent of exactly 1 returns its base and with
// an exponent of 0 returns 1, bit for bit, on a large sample of doubles: the
// cheap IPF sweeps take the ratio itself for a design value of 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

double from_bits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(PowIdentity, ExponentOneGivesTheBaseAndZeroGivesOne) {
  // Every sign and exponent, random mantissas; the ends of the range by name.
  std::vector<double> sample = {0.0,
                                -0.0,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::epsilon(),
                                1.0,
                                -1.0};
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  for (int n = 0; n < 4000000; ++n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::uint64_t b = state ^ (state >> 29);
    const double x = from_bits(b);
    if (std::isfinite(x)) sample.push_back(x);
  }
  long wrong_one = 0, wrong_zero = 0;
  for (double x : sample) {
    if (bits(std::pow(x, 1.0)) != bits(x)) ++wrong_one;
    if (bits(std::pow(x, 0.0)) != bits(1.0)) ++wrong_zero;
  }
  EXPECT_GT(sample.size(), 3900000u);
  EXPECT_EQ(wrong_one, 0);
  EXPECT_EQ(wrong_zero, 0);
}

}  // namespace
