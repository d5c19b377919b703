// The random numbers of the simulation and the random starts: streams fixed
// by a seed and two indices and unlike each other, binomial draws with the
// exact distribution, and multinomial draws of the whole total that leave
// empty cells empty.
#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace tabfit {
namespace {

TEST(Random, StreamsRepeatAndDiffer) {
  Stream a(7, 0, 0), b(7, 0, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.next(), b.next());
  // neighbouring seeds, models and tables all start apart
  std::set<std::uint64_t> first;
  for (std::uint64_t s : {1, 2}) {
    for (std::uint64_t m : {0, 1}) {
      for (std::uint64_t t : {0, 1, 2}) first.insert(Stream(s, m, t).next());
    }
  }
  EXPECT_EQ(first.size(), 12u);
  // The stream is pinned: these are its first two figures, with g++ and
  // clang++ alike; a change here changes every simulated P value.
  Stream pinned(1, 0, 0);
  EXPECT_EQ(pinned.next(), 6954377618861975509ULL);
  EXPECT_EQ(pinned.next(), 16838045124790788659ULL);
  for (int i = 0; i < 1000; ++i) {
    const double u = a.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

// Pearson's statistic of many draws against the exact probabilities, for
// small and large n and p near 0, 1/2 and 1; a wrong step of the search
// from the mode shifts whole outcomes and fails by far.
TEST(Random, BinomialHasItsDistribution) {
  const struct {
    long long n;
    double p;
  } cases[] = {{1, 0.3}, {10, 0.5}, {25, 0.07}, {40, 0.93}, {1000, 0.4}};
  for (const auto& c : cases) {
    Stream rng(11, 3, static_cast<std::uint64_t>(c.n));
    const int draws = 20000;
    std::vector<double> seen(static_cast<std::size_t>(c.n) + 1, 0.0);
    for (int i = 0; i < draws; ++i) {
      const long long k = binomial(rng, c.n, c.p);
      ASSERT_GE(k, 0);
      ASSERT_LE(k, c.n);
      seen[static_cast<std::size_t>(k)] += 1;
    }
    // cells of expected count >= 5 pooled with their tails
    double x2 = 0.0, pooled_obs = 0.0, pooled_exp = 0.0;
    int cells = 0;
    for (long long k = 0; k <= c.n; ++k) {
      const double logf = std::lgamma(c.n + 1.0) - std::lgamma(k + 1.0) -
                          std::lgamma(c.n - k + 1.0) + k * std::log(c.p) +
                          (c.n - k) * std::log(1 - c.p);
      const double e = draws * std::exp(logf);
      pooled_obs += seen[static_cast<std::size_t>(k)];
      pooled_exp += e;
      if (pooled_exp >= 5) {
        x2 += (pooled_obs - pooled_exp) * (pooled_obs - pooled_exp) / pooled_exp;
        pooled_obs = pooled_exp = 0;
        ++cells;
      }
    }
    // chi-square's mean is df = cells - 1; its sd sqrt(2 df); 5 sd above is far off
    const double df = std::max(1, cells - 1);
    EXPECT_LT(x2, df + 5 * std::sqrt(2 * df)) << c.n << " " << c.p;
  }
  Stream rng(1, 1, 1);
  EXPECT_EQ(binomial(rng, 0, 0.5), 0);
  EXPECT_EQ(binomial(rng, 9, 0.0), 0);
  EXPECT_EQ(binomial(rng, 9, 1.0), 9);
}

TEST(Random, MultinomialDrawsTheTotal) {
  const double weight[6] = {3.5, 0.0, 1e-9, 20.0, 0.0, 7.25};
  Stream rng(5, 0, 9);
  double sums[6] = {};
  for (int i = 0; i < 2000; ++i) {
    double out[6];
    multinomial(rng, 61, weight, 6, out);
    double total = 0.0;
    for (int j = 0; j < 6; ++j) {
      total += out[j];
      sums[j] += out[j];
    }
    EXPECT_EQ(total, 61.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[4], 0.0);
  }
  // means 61 w / sum w, within 5 standard errors
  const double all = 3.5 + 1e-9 + 20.0 + 7.25;
  for (int j : {0, 3, 5}) {
    const double p = weight[j] / all;
    EXPECT_NEAR(sums[j] / 2000, 61 * p, 5 * std::sqrt(61 * p * (1 - p) / 2000)) << j;
  }
}

}  // namespace
}  // namespace tabfit
