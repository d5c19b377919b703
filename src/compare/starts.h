// Fits from random starts, for a model over latent factors: scoring from
// random start values often ends at a boundary of the parameter space (a
// fault, an iteration bound, or observed cells with positive counts fitted
// as zero, whose G2 leaves them out and so lies below the maximum's), so a
// model is fitted from several starts and the best kept: the one of highest
// log-likelihood over every observed cell among those that did not fail.
#ifndef TABFIT_COMPARE_STARTS_H
#define TABFIT_COMPARE_STARTS_H

#include <vector>

#include "core/fitresult.h"

namespace tabfit::compare {

constexpr int kDefaultStarts = 10;  // --starts with --latent
constexpr long kDefaultSeed = 1;    // --seed of the starts, as tabfit-design's
// Starts whose log-likelihoods are this close to the best's reached it.
constexpr double kReachedTol = 1e-6;

// The seed of start k (from 1) of a fit from seed: seed itself for the
// first, so that it is the start tabfit-design --seed writes; for the others
// a number from 1 to 2147483647 mixed from seed and k, the same on every
// machine.
long start_seed(long seed, int k);

// How the fit from one start ended.
enum class StartEnd { fitted, fault, bound, zero };

struct StartOutcome {
  StartEnd end = StartEnd::fitted;
  double loglik = 0.0;  // over every observed cell; meaningful when fitted
};

// A fit fails when it ends in a fault, at the bound on its iterations, or
// with an observed cell of positive count fitted at or below the zero
// tolerance.
StartOutcome judge_start(const FitResult& fit, const double* obs, int nj);

struct StartsSummary {
  int tried = 0;  // 0: a complete table, fitted once by the EM fit and scoring
  long seed = 0;
  int failed = 0;
  int faults = 0, bounds = 0, zeros = 0;  // the failures, by how they ended
  int reached = 0;                        // the starts within kReachedTol of the best
  int best = -1;                          // its index, from 0; -1 when every start failed
  long best_seed = 0;                     // the seed it was drawn with
};

// The best of the outcomes and the counts of the summary (all but seed and
// best_seed).
StartsSummary choose_start(const std::vector<StartOutcome>& outcomes);

}  // namespace tabfit::compare

#endif
