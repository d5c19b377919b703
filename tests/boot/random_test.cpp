// The Wichmann-Hill generator, random integers and the multinomial resampling.
#include "boot/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace tabfit::boot {
namespace {

Seeds seeds{0, 0, 0};
Seeds current_seeds() { return seeds; }

struct SeedCase {
  long long t;
  int ix, iy, iz;
};

TEST(SeedRandom, ClockReadings) {
  const SeedCase cases[] = {
      {1000000000, 19700, 4868, 25407},  // above the modulus: iy from t div 29282
      {1000, 1000, 15225, 1972},         // at most the modulus: iy from ix
      {29282, 0, 6173, 15844},           // the modulus itself: ix is 0
      {29283, 1, 1, 6592},               // just above it
      {4102444800, 7318, 22973, 27364},  // 2100-01-01: beyond 32 bits
      {0, 0, 6173, 15844},               // the epoch
      {-1, 0, 6173, 15844},              // a failed clock seeds as the epoch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    seedrandom(seeds, c.t);
    const Seeds s = current_seeds();
    EXPECT_EQ(s.ix, c.ix);
    EXPECT_EQ(s.iy, c.iy);
    EXPECT_EQ(s.iz, c.iz);
  }
}

TEST(Uniform, FirstValueOfTheFrozenClock) {
  seedrandom(seeds, 1000000000);
  const float u = uniform(seeds);
  const Seeds s = current_seeds();
  EXPECT_EQ(s.ix, 8841);
  EXPECT_EQ(s.iy, 19007);
  EXPECT_EQ(s.iz, 13324);
  EXPECT_NEAR(u, 0.3586323, 1e-7);
}

// The stream against the generator written out in double precision: the
// seeds by plain modular multiplication (no decomposition), the value as the
// fractional part of the exact sum. Single-precision rounding stays far below
// 1e-6; a wrong multiplier, modulus or decomposition does not.
TEST(Uniform, StreamMatchesPlainModularArithmetic) {
  for (int t : {1000000000, 1000, 29282, 123456789}) {
    SCOPED_TRACE(t);
    seedrandom(seeds, t);
    const Seeds start = current_seeds();
    long long x = start.ix, y = start.iy, z = start.iz;
    for (int n = 0; n < 20000; ++n) {
      x = 171 * x % 30269;
      y = 172 * y % 30307;
      z = 170 * z % 30323;
      const double exact = x / 30269.0 + y / 30307.0 + z / 30323.0;
      const double want = exact - std::floor(exact);
      const float u = uniform(seeds);
      ASSERT_GE(u, 0.0f);
      ASSERT_LT(u, 1.0f);
      const Seeds s = current_seeds();
      ASSERT_EQ(s.ix, x);
      ASSERT_EQ(s.iy, y);
      ASSERT_EQ(s.iz, z);
      // The fractional part jumps near whole numbers; compare around the circle.
      double diff = std::fabs(u - want);
      diff = std::min(diff, 1.0 - diff);
      ASSERT_LT(diff, 1e-6) << "call " << n;
    }
  }
}

// The value bit for bit against the single-precision sum written out with the
// library's fmod for its fractional part, over long streams.
TEST(Uniform, FractionalPartIsTheLibraryFmodToTheBit) {
  for (int t : {1000000000, 29282, 987654321}) {
    SCOPED_TRACE(t);
    seedrandom(seeds, t);
    for (int n = 0; n < 2000000; ++n) {
      const float u = uniform(seeds);
      const Seeds s = current_seeds();
      float sum = static_cast<float>(s.ix / 30269.0);
      sum = static_cast<float>(s.iy / 30307.0 + sum);
      sum = static_cast<float>(s.iz / 30323.0 + sum);
      const float want = std::fmod(sum, 1.0f);
      ASSERT_EQ(std::memcmp(&u, &want, sizeof u), 0) << "call " << n << ": " << u << " " << want;
    }
  }
}

TEST(Uniform, ZeroSeedStaysZero) {
  seedrandom(seeds, 29282);  // ix = 0
  for (int n = 0; n < 1000; ++n) {
    const float u = uniform(seeds);
    ASSERT_EQ(current_seeds().ix, 0);
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  EXPECT_NE(current_seeds().iy, 6173);
}

TEST(RandInt, StaysInItsRangeAndCoversIt) {
  seedrandom(seeds, 1000000000);
  for (int n = 0; n < 1000; ++n) ASSERT_EQ(randint(seeds, 1, 1), 1);
  std::vector<int> hits(7, 0);
  for (int n = 0; n < 7000; ++n) {
    const int r = randint(seeds, -3, 3);
    ASSERT_GE(r, -3);
    ASSERT_LE(r, 3);
    ++hits[r + 3];
  }
  for (int h : hits) EXPECT_GT(h, 800);  // about 1000 each
}

// Number of uniform(seeds) calls between two states of the generator.
int calls_between(Seeds from, Seeds to) {
  // Replays from `from` with the plain modular recurrence.
  long long x = from.ix, y = from.iy, z = from.iz;
  for (int n = 0; n < 1000000; ++n) {
    if (x == to.ix && y == to.iy && z == to.iz) return n;
    x = 171 * x % 30269;
    y = 172 * y % 30307;
    z = 170 * z % 30323;
  }
  return -1;
}

TEST(DrawSample, ZeroTotalDrawsNothing) {
  seedrandom(seeds, 1000);
  const Seeds before = current_seeds();
  const int cumtot[3] = {0, 0, 0};
  double bobs[3] = {9, 9, 9};
  drawsample(seeds, 0, 3, cumtot, bobs);
  for (double v : bobs) EXPECT_EQ(v, 0.5);
  EXPECT_EQ(calls_between(before, current_seeds()), 0);
}

TEST(DrawSample, OneCellTakesEveryDraw) {
  seedrandom(seeds, 1000);
  const int cumtot[1] = {7};
  double bobs[1] = {0};
  drawsample(seeds, 7, 1, cumtot, bobs);
  EXPECT_EQ(bobs[0], 7.0);
}

// Counts 3, 0.7, 0, 5, 12: the running totals truncate, so the second and
// third cells own no value of r.
TEST(DrawSample, CellsBelowOneAreNeverDrawn) {
  seedrandom(seeds, 1000000000);
  const int cumtot[5] = {3, 3, 3, 8, 20};
  const int nj = 5;
  const int total = 20;
  double sum_of_cells[5] = {0, 0, 0, 0, 0};
  const int nsamples = 2000;
  for (int s = 0; s < nsamples; ++s) {
    const Seeds before = current_seeds();
    double bobs[5];
    drawsample(seeds, total, nj, cumtot, bobs);
    ASSERT_EQ(calls_between(before, current_seeds()), total);
    ASSERT_EQ(bobs[1], 0.5);
    ASSERT_EQ(bobs[2], 0.5);
    double draws = 0.0;
    for (int i = 0; i < nj; ++i) {
      ASSERT_TRUE(bobs[i] == 0.5 || bobs[i] == std::floor(bobs[i]));
      if (bobs[i] != 0.5) draws += bobs[i];
      sum_of_cells[i] += bobs[i] == 0.5 ? 0.0 : bobs[i];
    }
    ASSERT_EQ(draws, total);
  }
  // Each draw falls into a cell with probability count / total.
  const double expected[5] = {3, 0, 0, 5, 12};
  for (int i = 0; i < nj; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(sum_of_cells[i] / nsamples, expected[i], 0.15);
  }
}

// The cells that draws fall into against the search cell by cell, on running
// totals with plateaus, empty first cells and a last total below the number
// of draws; and on totals that fall, which no script can give.
TEST(DrawSample, CellsFoundAsByTheSearchCellByCell) {
  std::mt19937 gen(7);
  for (int trial = 0; trial < 400; ++trial) {
    const int nj = 1 + static_cast<int>(gen() % 100);
    std::vector<int> cumtot(nj);
    int run = 0;
    for (int i = 0; i < nj; ++i) {
      if (gen() % 3 != 0) run += static_cast<int>(gen() % 20);
      cumtot[i] = run;
    }
    const bool falling = trial % 5 == 0 && nj > 2;
    if (falling) std::swap(cumtot[0], cumtot[nj - 1]);
    const int total = std::max(1, run + static_cast<int>(gen() % 5) - 2);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " nj " << nj);

    seedrandom(seeds, 1000 + trial);
    std::vector<double> bobs(nj);
    drawsample(seeds, total, nj, cumtot.data(), bobs.data());

    seedrandom(seeds, 1000 + trial);
    std::vector<double> want(nj, 0.0);
    for (int d = 0; d < total; ++d) {
      const int r = randint(seeds, 1, total);
      int i = 1;
      while (cumtot[i - 1] < r && i < nj) ++i;
      want[i - 1] += 1.0;
    }
    for (double& w : want) {
      if (w == 0.0) w = 0.5;
    }
    ASSERT_EQ(bobs, want);
  }
}

}  // namespace
}  // namespace tabfit::boot
