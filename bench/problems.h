// The synthetic problems of the benchmarks, at the three sizes they are
// measured at. All live on a 10 x 10 table (row r slowest, column c fastest,
// complete cell i = 10 (r - 1) + c), with dummy-coded main effects and counts
// drawn around a known model by a fixed linear congruential stream, so that
// every run and every build sees the same numbers:
//   complete_100x20     complete table, independence plus a linear-by-linear
//                       association: 100 cells, 20 parameters;
//   incomplete_100in50  the 100 complete cells summed in pairs of adjacent
//                       columns into 50 observed cells; 11 block interactions
//                       on top of the main effects: 30 parameters;
//   complete_100x99     complete table, the saturated model less the last
//                       interaction: 100 cells, 99 parameters.
// Every design has full column rank (the starting values need it), every
// count is positive, and every design value is a multiple of 1/32, so that a
// job script writes it exactly (bench/jobs/, from tabfit-bench-writejobs).
#ifndef TABFIT_BENCH_PROBLEMS_H
#define TABFIT_BENCH_PROBLEMS_H

#include <cmath>
#include <cstdint>
#include <string>

namespace tabfit::bench {

constexpr int kLd = 100;    // leading dimension of the design matrix (as the job data)
constexpr int kCols = 101;  // its columns, the EM spare column included
constexpr int kSide = 10;   // rows and columns of the table

struct Problem {
  std::string name;
  int nx = 0;
  int nj = 0;
  int npar = 0;
  double c[kLd * kCols] = {};
  int filter[100] = {};
  double obs[100] = {};
  int scatter[100] = {};  // the 2 x 2 collapse by halves of rows and columns
};

// A fixed stream of uniforms in [0, 1).
class Stream {
 public:
  explicit Stream(std::uint32_t seed) : state_(seed) {}
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 16777216.0;
  }

 private:
  std::uint32_t state_;
};

inline double& cel(Problem& p, int i, int k) { return p.c[k * kLd + i]; }

// Intercept, rows 2..10 and columns 2..10 as 0/1 columns: 19 parameters.
inline void main_effects(Problem& p) {
  for (int i = 0; i < p.nx; ++i) {
    const int r = i / kSide + 1;
    const int col = i % kSide + 1;
    cel(p, i, 0) = 1.0;
    if (r >= 2) cel(p, i, r - 1) = 1.0;
    if (col >= 2) cel(p, i, 9 + col - 1) = 1.0;
  }
}

// Counts around exp(C beta) summed over the observed cells, with a spread
// about that of Poisson counts (uniform, standard deviation the square root of
// the mean), rounded and at least 1.
inline void draw_counts(Problem& p, const double* beta, Stream& s) {
  double mu[100] = {};
  for (int i = 0; i < p.nx; ++i) {
    double eta = 0.0;
    for (int k = 0; k < p.npar; ++k) eta += p.c[k * kLd + i] * beta[k];
    mu[p.filter[i] - 1] += std::exp(eta);
  }
  for (int j = 0; j < p.nj; ++j) {
    const double v = std::floor(mu[j] + 1.7 * std::sqrt(mu[j]) * (2.0 * s.next() - 1.0) + 0.5);
    p.obs[j] = v < 1.0 ? 1.0 : v;
  }
}

inline void halves_collapse(Problem& p) {
  for (int i = 0; i < p.nx; ++i) {
    const int r = i / kSide;
    const int col = i % kSide;
    p.scatter[i] = 1 + (r >= 5 ? 2 : 0) + (col >= 5 ? 1 : 0);
  }
}

inline Problem complete_100x20() {
  Problem p;
  p.name = "complete_100x20";
  p.nx = p.nj = 100;
  p.npar = 20;
  main_effects(p);
  for (int i = 0; i < p.nx; ++i) {
    p.filter[i] = i + 1;
    const double u = i / kSide + 1 - 5.5;
    const double v = i % kSide + 1 - 5.5;
    cel(p, i, 19) = u * v / 8.0;
  }
  Stream s(20u);
  double beta[100] = {std::log(40.0)};
  for (int k = 1; k < 19; ++k) beta[k] = 1.2 * s.next() - 0.6;
  beta[19] = 0.05;
  draw_counts(p, beta, s);
  halves_collapse(p);
  return p;
}

inline Problem incomplete_100in50() {
  Problem p;
  p.name = "incomplete_100in50";
  p.nx = 100;
  p.nj = 50;
  p.npar = 30;
  main_effects(p);
  Stream s(30u);
  // Block interactions: rows in a set times columns in a set, each set drawn
  // with about 30% of the levels.
  for (int k = 19; k < 30; ++k) {
    bool rows[kSide], cols[kSide];
    for (int a = 0; a < kSide; ++a) rows[a] = s.next() < 0.3;
    for (int b = 0; b < kSide; ++b) cols[b] = s.next() < 0.3;
    for (int i = 0; i < p.nx; ++i) {
      if (rows[i / kSide] && cols[i % kSide]) cel(p, i, k) = 1.0;
    }
  }
  for (int i = 0; i < p.nx; ++i) p.filter[i] = (i / kSide) * 5 + (i % kSide) / 2 + 1;
  double beta[100] = {std::log(80.0)};
  for (int k = 1; k < 19; ++k) beta[k] = 0.8 * s.next() - 0.4;
  for (int k = 19; k < 30; ++k) beta[k] = (s.next() < 0.5 ? -1.0 : 1.0) * (0.5 + 0.5 * s.next());
  draw_counts(p, beta, s);
  halves_collapse(p);
  return p;
}

inline Problem complete_100x99() {
  Problem p;
  p.name = "complete_100x99";
  p.nx = p.nj = 100;
  p.npar = 99;
  main_effects(p);
  // Interactions of rows 2..10 with columns 2..10, all but the last.
  int k = 19;
  for (int a = 2; a <= kSide; ++a) {
    for (int b = 2; b <= kSide; ++b) {
      if (a == kSide && b == kSide) continue;
      cel(p, (a - 1) * kSide + (b - 1), k) = 1.0;
      ++k;
    }
  }
  for (int i = 0; i < p.nx; ++i) p.filter[i] = i + 1;
  Stream s(99u);
  double beta[100] = {std::log(30.0)};
  for (int j = 1; j < 19; ++j) beta[j] = 1.0 * s.next() - 0.5;
  for (int j = 19; j < 99; ++j) beta[j] = 0.6 * s.next() - 0.3;
  draw_counts(p, beta, s);
  halves_collapse(p);
  return p;
}

}  // namespace tabfit::bench

#endif
