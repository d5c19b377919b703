// The structured evaluation of the scoring products against the literal one:
// on many random problems (complete and incomplete tables, zero cells, observed
// cells that receive no complete cell, singular designs, parameters without a
// finite estimate) and on problems with non-finite or extreme values, both
// must return the same bits in beta, cov, xfit and yfit, the same rank, fault
// code and number of passes, and the same trace. The direct inverse of a
// diagonal matrix must give ginv's bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "driver/trace.h"
#include "fit/ginv.h"
#include "fit/scorefit.h"
#include "fit/scorefit_stages.h"
#include "fit/scorefit_work.h"
#include "support/capture.h"
#include "support/rng.h"

namespace {

using tabfit::fit::ScoreEvaluation;
using tabfit::fit::scorefit;
using tabfit::fit::ScoreWork;
using tabfit::fit::StructuredCounts;
using tabfit::testing::capture_stdout;

constexpr double kConv = 0.0010000000474974513;  // the default criterion
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using tabfit::testing::Rng;

// One scoring problem in the job's storage (design 100 x 101, cov 100 x 100).
struct Problem {
  int nx = 0, nj = 0, npar = 0;
  std::vector<double> c = std::vector<double>(100 * 101, 0.0);
  std::vector<int> filter = std::vector<int>(100, 0);
  std::vector<double> obs = std::vector<double>(100, 0.0);
  std::vector<double> beta = std::vector<double>(100, 0.0);
  double conv = kConv;
  double& C(int i, int k) { return c[k * 100 + i]; }
};

// What one evaluation returns; the outputs start from a pattern that shows
// any element written by one evaluation and not the other.
struct Outcome {
  std::vector<double> beta, xfit, yfit;
  std::vector<double> cov = std::vector<double>(100 * 100, -7.0);
  int rank = -5;
  int ifault = 0;
  int nscore = -1;
  bool converged = false;
  std::string trace;
};

// One working storage for every run: its counts add up over the runs of a
// test, and so show which ways the structured evaluation took.
ScoreWork work;

const StructuredCounts& structured_counts() { return work.counts; }

Outcome run(const Problem& p, ScoreEvaluation e, int iprint) {
  Outcome o;
  o.beta = p.beta;
  o.xfit = std::vector<double>(100, -7.0);
  o.yfit = std::vector<double>(100, -7.0);
  work.evaluation = e;
  tabfit::driver::IterationTrace trace(iprint);
  o.trace = capture_stdout([&] {
    scorefit(p.c.data(), 100, p.nx, p.npar, p.filter.data(), p.nj, p.obs.data(), o.xfit.data(),
             o.yfit.data(), o.beta.data(), o.cov.data(), 100, o.rank, p.conv, o.ifault,
             iprint >= 1 ? &trace : nullptr, work);
  });
  o.nscore = work.nscore;
  o.converged = work.converged;
  return o;
}

// memcmp over the whole storage: every bit, signs of zeros and NaNs included.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Both evaluations on p (traced when iprint is 1), compared bit for bit.
void expect_identical(const Problem& p, int iprint, const std::string& what) {
  SCOPED_TRACE(what);
  const Outcome lit = run(p, ScoreEvaluation::literal, iprint);
  const Outcome str = run(p, ScoreEvaluation::structured, iprint);
  EXPECT_TRUE(same_bits(lit.beta, str.beta)) << "beta";
  EXPECT_TRUE(same_bits(lit.cov, str.cov)) << "cov";
  EXPECT_TRUE(same_bits(lit.xfit, str.xfit)) << "xfit";
  EXPECT_TRUE(same_bits(lit.yfit, str.yfit)) << "yfit";
  EXPECT_EQ(lit.rank, str.rank);
  EXPECT_EQ(lit.ifault, str.ifault);
  EXPECT_EQ(lit.nscore, str.nscore);
  EXPECT_EQ(lit.converged, str.converged);
  EXPECT_EQ(lit.trace, str.trace);
  if (iprint == 0) {
    EXPECT_EQ(str.trace, "");
  }
}

enum class Design { dummy, effect, graded, singular, unbounded };

// A random problem: nx complete cells, a complete table or an incomplete one
// (some observed cells possibly receiving no complete cell), a design of the
// given kind, counts with zeros, and a start near 0.
Problem random_problem(Rng& rng, int max_cells, Design design) {
  Problem p;
  p.nx = 1 + rng.below(max_cells);
  const bool complete = rng.chance(0.4);
  if (complete) {
    p.nj = p.nx;
    for (int i = 0; i < p.nx; ++i) p.filter[i] = i + 1;
  } else {
    p.nj = 1 + rng.below(std::min(100, p.nx + 3));
    for (int i = 0; i < p.nx; ++i) p.filter[i] = 1 + rng.below(p.nj);
  }
  const int room = std::max(1, std::min(p.nj, p.nx));
  p.npar = 1 + rng.below(std::min(room, 25));
  for (int i = 0; i < p.nx; ++i) p.C(i, 0) = 1.0;
  for (int k = 1; k < p.npar; ++k) {
    for (int i = 0; i < p.nx; ++i) {
      double v = 0.0;
      switch (design) {
        case Design::dummy:
        case Design::unbounded:
          v = rng.chance(0.3) ? 1.0 : 0.0;
          break;
        case Design::effect:
          v = static_cast<double>(rng.below(3) - 1);
          break;
        case Design::graded:
        case Design::singular:
          v = static_cast<double>(rng.below(33) - 16) / 8.0;
          if (rng.chance(0.3)) v = 0.0;
          break;
      }
      p.C(i, k) = v;
    }
  }
  for (int j = 0; j < p.nj; ++j) p.obs[j] = rng.chance(0.15) ? 0.0 : 1.0 + rng.below(60);
  if (design == Design::singular && p.npar >= 2) {
    // A repeated column, a zero column, or more parameters than cells.
    const int kind = rng.below(3);
    const int k = 1 + rng.below(p.npar - 1);
    for (int i = 0; i < p.nx; ++i) {
      if (kind == 0) p.C(i, k) = p.C(i, 0);
      if (kind == 1) p.C(i, k) = 0.0;
    }
    if (kind == 2 && p.npar < 100) {
      const int extra = std::min(100 - p.npar, 1 + rng.below(4));
      for (int e = 0; e < extra; ++e) {
        for (int i = 0; i < p.nx; ++i) p.C(i, p.npar) = rng.chance(0.5) ? 1.0 : 0.0;
        ++p.npar;
      }
    }
  }
  if (design == Design::unbounded && p.npar >= 2) {
    // The observed cells of the complete cells that the last column marks get
    // count 0: that parameter has no finite estimate.
    const int k = p.npar - 1;
    for (int i = 0; i < p.nx; ++i) {
      if (p.C(i, k) != 0.0) p.obs[p.filter[i] - 1] = 0.0;
    }
  }
  for (int k = 0; k < p.npar; ++k) p.beta[k] = rng.chance(0.5) ? 0.0 : rng.uniform() - 0.5;
  if (rng.chance(0.5)) p.beta[0] = std::log(1.0 + rng.below(30));
  return p;
}

TEST(ScorefitIdentity, RandomProblemsGiveTheSameBits) {
  // Small tables of every kind, pathological ones included (some never meet
  // the criterion and run to the bound on the passes).
  const StructuredCounts before = structured_counts();
  Rng rng{20240611};
  const Design designs[] = {Design::dummy, Design::effect, Design::graded, Design::singular,
                            Design::unbounded};
  int n = 0;
  for (int round = 0; round < 40; ++round) {
    for (Design d : designs) {
      const Problem p = random_problem(rng, 20, d);
      const int iprint = round % 10 == 3 ? 1 : 0;
      expect_identical(p, iprint,
                       "problem " + std::to_string(n) + ": nx " + std::to_string(p.nx) + ", nj " +
                           std::to_string(p.nj) + ", npar " + std::to_string(p.npar));
      ++n;
    }
  }
  // The structured evaluation did the work.
  EXPECT_GT(structured_counts().updates, before.updates + 1000);
}

TEST(ScorefitIdentity, LargeTablesGiveTheSameBits) {
  // Up to 100 cells, with counts drawn around a model of the design, so that
  // the fits converge in a few passes.
  Rng rng{31};
  const Design designs[] = {Design::dummy, Design::effect, Design::graded, Design::singular,
                            Design::unbounded};
  for (int round = 0; round < 2; ++round) {
    for (Design d : designs) {
      Problem p = random_problem(rng, 100, d);
      p.nx = std::max(p.nx, 40);
      for (int i = 0; i < p.nx; ++i) {
        if (p.filter[i] == 0) p.filter[i] = 1 + rng.below(p.nj);
        if (p.C(i, 0) == 0.0) p.C(i, 0) = 1.0;
      }
      std::vector<double> m(100, 0.0);
      for (int i = 0; i < p.nx; ++i) {
        double eta = std::log(8.0);
        for (int k = 1; k < p.npar; ++k) eta += 0.2 * p.C(i, k) * std::cos(1.0 + k);
        m[p.filter[i] - 1] += std::exp(eta);
      }
      for (int j = 0; j < p.nj; ++j) {
        if (p.obs[j] != 0.0 || d != Design::unbounded) {
          p.obs[j] = std::floor(m[j] * (0.7 + 0.6 * rng.uniform()) + 0.5);
        }
      }
      expect_identical(p, round,
                       "large problem: nx " + std::to_string(p.nx) + ", nj " +
                           std::to_string(p.nj) + ", npar " + std::to_string(p.npar));
    }
  }
}

TEST(ScorefitIdentity, BenchmarkSizes) {
  // The shapes of the benchmarks: a complete table of 100 cells with 20
  // parameters, 100 complete cells in 50 observed cells with 30 parameters.
  Rng rng{77};
  for (int which = 0; which < 2; ++which) {
    Problem p;
    p.nx = 100;
    p.nj = which == 0 ? 100 : 50;
    p.npar = which == 0 ? 20 : 30;
    for (int i = 0; i < p.nx; ++i) {
      p.filter[i] = which == 0 ? i + 1 : i / 2 + 1;
      p.C(i, 0) = 1.0;
      for (int k = 1; k < p.npar; ++k) p.C(i, k) = rng.chance(0.25) ? 1.0 : 0.0;
    }
    for (int j = 0; j < p.nj; ++j) p.obs[j] = 5.0 + rng.below(80);
    p.beta[0] = std::log(20.0);
    expect_identical(p, which, "benchmark shape " + std::to_string(which));
  }
}

TEST(ScorefitIdentity, NonFiniteAndExtremeValuesGiveTheSameBits) {
  // Each case takes the way named with it: a whole call evaluated literally,
  // single passes handed over, or single stages done again by the literal code.
  struct Case {
    const char* what;
    long StructuredCounts::*counter;
    void (*change)(Problem&);
  };
  const Case cases[] = {
      {"design value NaN", &StructuredCounts::literal_calls, [](Problem& p) { p.C(3, 2) = kNaN; }},
      {"design value infinite", &StructuredCounts::literal_calls,
       [](Problem& p) { p.C(5, 1) = -kInf; }},
      {"count infinite", &StructuredCounts::literal_calls, [](Problem& p) { p.obs[2] = kInf; }},
      {"count NaN", &StructuredCounts::literal_calls, [](Problem& p) { p.obs[0] = kNaN; }},
      {"start beyond exp's range", &StructuredCounts::literal_updates,
       [](Problem& p) { p.beta[0] = 800.0; }},
      {"start NaN", &StructuredCounts::literal_fitted, [](Problem& p) { p.beta[1] = kNaN; }},
      {"fitted totals below 2^-1000", &StructuredCounts::literal_updates,
       [](Problem& p) { p.beta[0] = -700.0; }},
      {"fitted totals above 2^1000", &StructuredCounts::literal_updates,
       [](Problem& p) { p.beta[0] = 700.0; }},
      {"a fitted count exactly 0", &StructuredCounts::updates,
       [](Problem& p) {
         p.beta[4] = -800.0;  // column 5 marks cell 5 alone
         p.C(4, 3) = -1.0;
       }},
      {"S'W overflows", &StructuredCounts::literal_information,
       [](Problem& p) {
         p.beta[0] = 20.0;
         for (int i = 0; i < p.nx; ++i) p.C(i, 3) = (i % 3 == 0) ? 1e300 : 0.0;
       }},
      // Its inversion fails, which ends the iteration.
      {"information overflows", &StructuredCounts::literal_information,
       [](Problem& p) {
         for (int i = 0; i < p.nx; ++i) p.C(i, 3) = (i % 3 == 0) ? 1e200 : 0.0;
       }},
      // A tiny design has a tiny information matrix and a huge inverse: with
      // counts near 1e305 the step overflows.
      {"step overflows", &StructuredCounts::literal_step,
       [](Problem& p) {
         for (int k = 0; k < p.npar; ++k) {
           for (int i = 0; i < p.nx; ++i) p.C(i, k) *= 1e-140;
         }
         for (int j = 0; j < p.nj; ++j) p.obs[j] = 1e305;
       }},
  };
  for (const Case& k : cases) {
    for (int complete = 0; complete < 2; ++complete) {
      Problem p;
      p.nx = 12;
      p.nj = complete ? 12 : 7;
      p.npar = 5;
      for (int i = 0; i < p.nx; ++i) {
        p.filter[i] = complete ? i + 1 : 1 + (i * 5) % 6;  // observed cell 7 receives none
        p.C(i, 0) = 1.0;
        p.C(i, 1) = (i % 2 == 0) ? 1.0 : -1.0;
        p.C(i, 2) = (i % 4 < 2) ? 1.0 : 0.0;
        p.C(i, 3) = static_cast<double>(i % 3) - 1.0;
        p.C(i, 4) = (i == 4) ? 1.0 : 0.0;
      }
      for (int j = 0; j < p.nj; ++j) p.obs[j] = 3.0 + (j * 7) % 11;
      k.change(p);
      const long before = structured_counts().*(k.counter);
      expect_identical(p, complete, std::string(k.what) + (complete ? ", complete" : ""));
      EXPECT_GT(structured_counts().*(k.counter), before) << k.what;
    }
  }
}

TEST(ScorefitIdentity, IterationBoundAndEdgeSizes) {
  Rng rng{5};
  // A criterion never met: every one of the passes up to the bound.
  Problem bound = random_problem(rng, 8, Design::effect);
  bound.conv = -1.0;
  expect_identical(bound, 0, "iteration bound");
  // One cell; no parameters; more parameters than cells.
  Problem one;
  one.nx = one.nj = one.npar = 1;
  one.filter[0] = 1;
  one.C(0, 0) = 1.0;
  one.obs[0] = 9.0;
  expect_identical(one, 1, "one cell");
  Problem none = one;
  none.npar = 0;
  expect_identical(none, 1, "no parameters");
  Problem wide = random_problem(rng, 6, Design::dummy);
  wide.npar = 40;
  for (int k = 0; k < 40; ++k)
    for (int i = 0; i < wide.nx; ++i) wide.C(i, k) = rng.chance(0.5) ? 1.0 : 0.0;
  expect_identical(wide, 0, "more parameters than cells");
}

TEST(DiagonalGinv, DirectInverseHasTheBitsOfTheDecomposition) {
  Rng rng{99};
  using tabfit::fit::scoring::diagonal_ginv;
  using tabfit::fit::scoring::diagonal_ginv_direct;
  int compared = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = trial < 100 ? 1 + trial % 10 : 1 + rng.below(trial % 4 == 0 ? 100 : 30);
    std::vector<double> d(n);
    const int kind = trial % 6;
    for (int j = 0; j < n; ++j) {
      double v;
      switch (kind) {
        case 0:  // cell counts
          v = static_cast<double>(rng.below(12));
          break;
        case 1:  // fitted totals of ordinary size
          v = std::exp(10.0 * rng.uniform() - 3.0);
          break;
        case 2:  // the whole range allowed, and zeros
          v = rng.chance(0.2) ? 0.0 : std::ldexp(1.0 + rng.uniform(), rng.below(2000) - 1000);
          break;
        case 3:  // near the relative tolerance of the largest
          v = rng.chance(0.5) ? 1.0 : std::ldexp(1.0 + rng.below(3) - 1.0, -52 - rng.below(3));
          break;
        case 4:  // ties and few distinct values
          v = static_cast<double>(1 + rng.below(3)) * 0.1;
          break;
        default:  // mixed magnitudes with sums that round
          v = rng.uniform() * std::pow(10.0, rng.below(30) - 15);
          break;
      }
      d[j] = v;
    }
    if (kind == 3) d[rng.below(n)] = 1.0;
    ASSERT_TRUE(diagonal_ginv_direct(n, d.data())) << trial;

    std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j) a[j * n + j] = d[j];
    int rank_svd = -1, ifault = 0;
    tabfit::fit::ginv(n, a.data(), rank_svd, ifault, work.svd);
    ASSERT_EQ(ifault, 0);

    std::vector<double> g(n, -1.0);
    const int rank = diagonal_ginv(n, d.data(), g.data());
    std::vector<double> full(static_cast<std::size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j) full[j * n + j] = g[j];
    EXPECT_EQ(rank, rank_svd) << trial;
    EXPECT_TRUE(same_bits(full, a)) << trial << " (kind " << kind << ", n " << n << ")";
    ++compared;
  }
  EXPECT_EQ(compared, 3000);

  // Outside the range where the decomposition keeps 1/d exactly, the direct
  // inverse is not used.
  for (double v :
       {-1.0, 0x1p-1001, 0x1p1001, std::numeric_limits<double>::denorm_min(), kInf, kNaN}) {
    const double d[3] = {1.0, v, 2.0};
    EXPECT_FALSE(diagonal_ginv_direct(3, d)) << v;
  }
}

}  // namespace
