// The cheap IPF sweeps against the literal ones: on random designs (dummy,
// effect and mixed coding, factorial designs, zero and tiny counts and design
// values, incomplete tables, starting tables of an earlier fit, maxem 0 to 200)
// and on chains of refits as the bootstrap makes them, emfit returns the same
// bits in xfit, yfit, c and its working storage, the same maxem, ifault and
// ipf_capped, the same numbers of EM iterations and sweeps, and the same trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/trace.h"
#include "fit/emfit.h"
#include "support/capture.h"

namespace {

using tabfit::fit::emfit;
using tabfit::fit::EmWork;
using tabfit::fit::kMaxIpfSweeps;
using tabfit::fit::SweepKind;
using tabfit::testing::capture_stdout;

// Everything emfit reads, with the sizes of the job data.
struct Input {
  int maxem = 200, nx = 0, nj = 0, npar = 0, iprint = 0;
  double conv = static_cast<double>(0.001f);
  std::vector<int> filter = std::vector<int>(100, 1);
  std::vector<double> obs = std::vector<double>(100, 0.0);
  std::vector<double> c = std::vector<double>(100 * 101, 0.0);
  std::vector<double> xfit = std::vector<double>(100, 1.0);
  std::string name;

  double& at(int i, int k) { return c[(k - 1) * 100 + (i - 1)]; }
};

// Everything emfit writes.
struct Outcome {
  int maxem = 0, ifault = -1;
  std::vector<double> c, xfit, yfit;
  EmWork work{};
  std::string trace;
};

Outcome run(const Input& in, SweepKind kind) {
  Outcome out;
  out.maxem = in.maxem;
  out.c = in.c;
  out.xfit = in.xfit;
  out.yfit.assign(100, -7.0);
  out.work.sweeps = kind;
  tabfit::driver::IterationTrace trace(in.iprint);
  out.trace = capture_stdout([&] {
    emfit(out.maxem, in.nx, in.nj, in.npar, in.npar + 1, in.filter.data(), in.obs.data(),
          out.c.data(), 100, in.conv, out.work, out.xfit.data(), out.yfit.data(), out.ifault,
          in.iprint >= 1 ? &trace : nullptr);
  });
  return out;
}

// The same bits; any two NaNs count as the same (their payload is no result).
bool same(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

::testing::AssertionResult same_values(const char* what, const double* a, const double* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (!same(a[i], b[i])) {
      std::ostringstream s;
      s.precision(17);
      s << what << "[" << i << "]: cheap " << a[i] << ", literal " << b[i];
      return ::testing::AssertionFailure() << s.str();
    }
  }
  return ::testing::AssertionSuccess();
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Runs both kinds of sweep on in and compares everything; returns the cheap outcome.
Outcome expect_identical(const Input& in) {
  SCOPED_TRACE(in.name);
  const Outcome a = run(in, SweepKind::cheap);
  const Outcome b = run(in, SweepKind::literal);
  EXPECT_EQ(a.ifault, b.ifault);
  EXPECT_EQ(a.maxem, b.maxem);
  EXPECT_EQ(a.work.ipf_capped, b.work.ipf_capped);
  EXPECT_EQ(a.work.nem, b.work.nem);
  EXPECT_EQ(a.work.nsweeps, b.work.nsweeps);
  EXPECT_TRUE(same_values("xfit", a.xfit.data(), b.xfit.data(), 100));
  EXPECT_TRUE(same_values("yfit", a.yfit.data(), b.yfit.data(), 100));
  EXPECT_TRUE(same_values("c", a.c.data(), b.c.data(), 100 * 101));
  // The working storage, row by row: each sized by the call, the same sizes.
  using Row = std::vector<double> EmWork::*;
  const std::pair<const char*, Row> rows[] = {
      {"xtarget", &EmWork::xtarget}, {"xold", &EmWork::xold},   {"yold", &EmWork::yold},
      {"rowsum", &EmWork::rowsum},   {"tmarg", &EmWork::tmarg}, {"cmarg", &EmWork::cmarg}};
  for (const auto& [name, row] : rows) {
    const std::vector<double>& va = a.work.*row;
    const std::vector<double>& vb = b.work.*row;
    EXPECT_EQ(va.size(), vb.size()) << name;
    EXPECT_TRUE(
        same_values(name, va.data(), vb.data(), static_cast<int>(std::min(va.size(), vb.size()))));
  }
  EXPECT_EQ(a.trace, b.trace);
  if (in.iprint == 0) {
    EXPECT_EQ(a.trace, "");
  }
  if (in.iprint >= 2 && a.ifault == 0) {
    // The counts are those the trace shows.
    EXPECT_EQ(count_of(a.trace, " EM  Iteration "), a.work.nem);
    EXPECT_EQ(count_of(a.trace, " IPF Iteration "), a.work.nsweeps);
  }
  // The bound holds for the sweeps of the call, and is reported when reached.
  EXPECT_LE(a.work.nsweeps, kMaxIpfSweeps);
  if (a.work.ipf_capped) {
    EXPECT_EQ(a.work.nsweeps, kMaxIpfSweeps);
  }
  return a;
}

// A small generator of its own, so that the cases are the same everywhere.
struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 2862933555777941757ULL + 3037000493ULL) {}
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 11);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  double unit() { return (next() & 0xFFFFFF) / 16777216.0; }
};

// Columns of a factorial design of factors with the given levels, cells with
// the last factor fastest: intercept, main effects and (two) two-way terms,
// in effect coding (last level -1 throughout) or dummy coding (last level 0).
void factorial(Input& in, const std::vector<int>& levels, bool effect, bool interactions) {
  int nx = 1;
  for (int l : levels) nx *= l;
  in.nx = nx;
  std::vector<std::vector<std::vector<double>>> mains;  // factor, level column, cell
  for (std::size_t f = 0; f < levels.size(); ++f) {
    int stride = 1;
    for (std::size_t g = f + 1; g < levels.size(); ++g) stride *= levels[g];
    std::vector<std::vector<double>> cols(levels[f] - 1, std::vector<double>(nx, 0.0));
    for (int i = 0; i < nx; ++i) {
      const int level = (i / stride) % levels[f];
      for (int l = 0; l < levels[f] - 1; ++l) {
        cols[l][i] = level == l ? 1.0 : (effect && level == levels[f] - 1 ? -1.0 : 0.0);
      }
    }
    mains.push_back(cols);
  }
  std::vector<std::vector<double>> columns(1, std::vector<double>(nx, 1.0));
  for (const auto& m : mains) columns.insert(columns.end(), m.begin(), m.end());
  if (interactions) {
    for (std::size_t f = 0; f < mains.size(); ++f) {
      for (std::size_t g = f + 1; g < mains.size(); ++g) {
        for (const auto& a : mains[f]) {
          for (const auto& b : mains[g]) {
            std::vector<double> p(nx);
            for (int i = 0; i < nx; ++i) p[i] = a[i] * b[i];
            columns.push_back(p);
          }
        }
      }
    }
  }
  in.npar = static_cast<int>(columns.size());
  for (int k = 1; k <= in.npar; ++k) {
    for (int i = 1; i <= nx; ++i) in.at(i, k) = columns[k - 1][i - 1];
  }
}

Input random_case(int seed) {
  Rng r(static_cast<std::uint64_t>(seed) + 1);
  Input in;
  const int kind = seed % 4;
  if (kind == 3) {
    std::vector<int> levels;
    const int nf = 2 + r.below(2);
    for (int f = 0; f < nf; ++f) levels.push_back(2 + r.below(3));
    factorial(in, levels, r.below(2) == 0, r.below(3) != 0);
    if (in.npar > 40 || in.nx > 40) factorial(in, {2, 3, 2}, true, true);
  } else {
    in.nx = 2 + r.below(seed % 17 == 0 ? 60 : 24);
    in.npar = 1 + r.below(in.nx < 10 ? in.nx : 10);
    // dummy: 0 and 1 (zeros sometimes -0.0); effect: -1, 0, 1; mixed: values
    // of several sizes, design values below 1e-5 and exact zeros among them.
    const double mixed[] = {-2.0, -1.0, -0.5, 0.0, 0.0, 1e-7, 0.25, 1.0, 1.5, 3.0};
    for (int i = 1; i <= in.nx; ++i) {
      for (int k = 1; k <= in.npar; ++k) {
        double v;
        if (k == 1 && r.below(4) != 0) {
          v = 1.0;
        } else if (kind == 0) {
          v = r.below(2) == 0 ? 1.0 : (r.below(3) == 0 ? -0.0 : 0.0);
        } else if (kind == 1) {
          v = static_cast<double>(r.below(3)) - 1.0;
        } else {
          v = mixed[r.below(10)];
        }
        in.at(i, k) = v;
      }
    }
  }
  const bool incomplete = r.below(3) == 0;
  in.nj = incomplete ? 1 + r.below(in.nx) : in.nx;
  for (int i = 0; i < in.nx; ++i) in.filter[i] = incomplete ? 1 + r.below(in.nj) : i + 1;
  for (int j = 0; j < in.nj; ++j) {
    const int pick = r.below(10);
    in.obs[j] = pick == 0 ? 0.0 : (pick == 1 ? 1e-7 : static_cast<double>(r.below(60)));
  }
  if (r.below(2) == 0) {
    for (int i = 0; i < in.nx; ++i) in.xfit[i] = 0.1 + 100.0 * r.unit();
  }
  const int maxems[] = {0, 1, 2, 3, 7, 200};
  in.maxem = maxems[r.below(6)];
  const double convs[] = {static_cast<double>(0.001f), 1e-5, 0.5, 0.01};
  in.conv = convs[r.below(4)];
  in.iprint = seed % 9 == 0 ? 2 : (seed % 5 == 0 ? 1 : 0);
  in.name = "random case " + std::to_string(seed);
  return in;
}

TEST(EmfitIdentity, RandomDesigns) {
  int fitted = 0, incomplete = 0, swept = 0, capped_late = 0;
  for (int seed = 0; seed < 160; ++seed) {
    const Input in = random_case(seed);
    const Outcome out = expect_identical(in);
    if (out.ifault == 0) ++fitted;
    if (in.nj < in.nx) ++incomplete;
    swept += out.work.nsweeps;
    if (out.work.ipf_capped && out.work.nem > 2) ++capped_late;
  }
  // The cases are not all degenerate or trivial, and in one of them (a slow
  // incomplete fit) the bound ends the fit after many converged steps.
  EXPECT_GT(fitted, 120);
  EXPECT_GT(incomplete, 30);
  EXPECT_GT(swept, 100000);
  EXPECT_GE(capped_late, 1);
}

// A design whose largest row sum is 1 keeps values of exactly 1 after the
// scaling: the cheap sweep then takes the ratio itself where the literal one
// raises it to the power 1. Indicators of the cells of a 4 x 5 table pooled
// into 7 observed cells, with and without a column that leaves a spare one.
TEST(EmfitIdentity, ExponentsOfOne) {
  for (bool spare : {false, true}) {
    Input in;
    in.nx = 20;
    in.nj = 7;
    in.npar = 5 + (spare ? 1 : 0);
    // Cell i is in column 1 + (i - 1) % 5, or with the spare design every
    // fourth cell from the first is in column 6 instead; every fourth from
    // the fourth is in none, so its row sum is 0 and the EM adds a column.
    auto c = [&](int i, int k) -> double& { return in.c[(k - 1) * 100 + (i - 1)]; };
    for (int i = 1; i <= 20; ++i) {
      in.filter[i - 1] = 1 + (i * 3) % 7;
      const int k = spare && i % 4 == 1 ? 6 : 1 + (i - 1) % 5;
      if (!(spare && i % 4 == 0)) c(i, k) = 1.0;
    }
    for (int j = 0; j < 7; ++j) in.obs[j] = 11.0 + 7.0 * j;
    in.maxem = 50;
    in.conv = 1e-9;
    in.name = spare ? "indicators with a spare column" : "indicators";
    expect_identical(in);
  }
}

// The bench's table: a complete 2 x 6 x 2 table with all two-way terms in
// effect coding, then refits as the bootstrap makes them: resampled counts,
// the prepared design and the fitted table of the fit before.
TEST(EmfitIdentity, BootstrapChainOnAFactorialDesign) {
  Input in;
  factorial(in, {2, 6, 2}, true, true);
  ASSERT_EQ(in.nx, 24);
  ASSERT_EQ(in.npar, 19);
  in.nj = 24;
  const double counts[24] = {23, 41, 17, 35, 52, 28, 14, 30, 9,  26, 38, 45,
                             31, 19, 44, 22, 27, 60, 12, 18, 33, 25, 40, 16};
  for (int i = 0; i < 24; ++i) {
    in.filter[i] = i + 1;
    in.obs[i] = counts[i];
  }
  in.maxem = 3;
  in.conv = 1e-5;
  for (int level : {0, 1, 2}) {
    in.iprint = level;
    in.name = "main fit, print level " + std::to_string(level);
    expect_identical(in);
  }
  Outcome fit = expect_identical(in);
  EXPECT_GT(fit.work.nsweeps, 1000);
  Rng r(99);
  in.iprint = 0;
  for (int b = 1; b <= 12; ++b) {
    in.c = fit.c;
    in.xfit = fit.xfit;
    for (int i = 0; i < 24; ++i) in.obs[i] = 0.0;
    for (int n = 0; n < 705; ++n) in.obs[r.below(24)] += 1.0;
    in.maxem = b <= 8 ? 3 : 200;
    in.name = "refit " + std::to_string(b);
    fit = expect_identical(in);
  }
}

// A complete 2 x 3 table in effect coding, main effects only, counts 10, 17, ... 45.
Input complete_2x3() {
  Input in;
  factorial(in, {2, 3}, true, false);
  in.nj = in.nx;
  for (int i = 0; i < in.nx; ++i) {
    in.filter[i] = i + 1;
    in.obs[i] = 10.0 + 7.0 * i;
  }
  return in;
}

// Values that are not finite in the counts, the starting table or the
// design, and counts so large that the fitted table overflows.
TEST(EmfitIdentity, NonFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int cell;
    double obs, xfit, design;
    int iprint;
  } cases[] = {
      {"NaN count", 2, nan, 1.0, 1.0, 2},
      {"infinite count", 4, inf, 1.0, 1.0, 2},
      {"huge count (the sweeps overflow)", 0, 1e308, 1.0, 1.0, 1},
      {"infinite start", 3, 5.0, inf, 1.0, 2},
      {"NaN start", 1, 5.0, nan, 1.0, 2},
      {"infinite design value", 5, 5.0, 1.0, inf, 2},
      {"NaN design value", 0, 5.0, 1.0, nan, 2},
  };
  for (const Case& t : cases) {
    Input in = complete_2x3();
    in.obs[t.cell] = t.obs;
    in.xfit[t.cell] = t.xfit;
    in.at(t.cell + 1, 2) = t.design;
    in.name = t.name;
    in.iprint = t.iprint;
    expect_identical(in);
  }
}

// The bound on the sweeps: conv never met, so the first step takes them all.
TEST(EmfitIdentity, SweepBound) {
  Input in = complete_2x3();
  in.conv = -1.0;
  in.maxem = 5;
  in.iprint = 1;
  in.name = "conv -1";
  const Outcome out = expect_identical(in);
  EXPECT_TRUE(out.work.ipf_capped);
  EXPECT_EQ(out.work.nsweeps, kMaxIpfSweeps);
}

// 100 cells, 100 parameters and the spare column: a single step.
TEST(EmfitIdentity, FullSize) {
  Input in;
  in.nx = in.nj = in.npar = 100;
  in.maxem = 1;
  in.conv = 1.0;
  Rng r(7);
  for (int i = 1; i <= 100; ++i) {
    in.filter[i - 1] = (i * 37) % 100 + 1;
    in.obs[i - 1] = 1.0 + i % 7;
    for (int k = 1; k <= 100; ++k) in.at(i, k) = static_cast<double>(r.below(3)) - 1.0;
  }
  in.name = "full size";
  const Outcome out = expect_identical(in);
  EXPECT_EQ(out.ifault, 0);
}

}  // namespace
