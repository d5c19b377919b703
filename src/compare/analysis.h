// The analysis of deviance: the models fitted in order, and the pairs of them
// compared (consecutive ones, those asked for, or every nested pair), each
// nested when the column space of one design lies inside the other's (checked
// on the cells), with the difference in G2 and df and its P value; and the
// Monte Carlo P values when asked for.
#ifndef TABFIT_COMPARE_ANALYSIS_H
#define TABFIT_COMPARE_ANALYSIS_H

#include <string>
#include <utility>
#include <vector>

#include "compare/model.h"
#include "compare/simulate.h"

namespace tabfit::compare {

struct Comparison {
  int smaller = 0, larger = 0;  // 0-based; not nested: the earlier, the later
  bool nested = false;
  // The two models' latent factor has different levels (--classes): nested
  // when their terms are the same, the model of fewer classes the smaller.
  bool classes_differ = false;
  double dg2 = 0.0;  // NaN when either model has no fit
  int ddf = 0;       // the difference of the fits' df (not fitted: of the designs' ranks)
  double p = 0.0;
};

// Which pairs of models are compared.
enum class Pairs {
  consecutive,  // each model with the next (the default)
  given,        // the pairs asked for, nested or not
  nested,       // every nested pair
};

struct Analysis {
  std::string data;  // the file, as given
  // The offset column of a model of rates, as given; empty: none. offset_log:
  // it holds the offsets themselves (--offset-log), not the exposures.
  std::string offset;
  bool offset_log = false;
  int cells = 0;
  double total = 0.0;
  std::vector<Model> models;
  Pairs pairs = Pairs::consecutive;
  std::vector<Comparison> comparisons;  // the pairs compared, in order
  bool classes_given = false;           // --classes: each model's latent levels its own
  bool simulated = false;
  long seed = 0;
  int refit_starts = 0;  // with latent factors, the starts of each simulated refit
  Simulation sim;
};

// The asymptotic P value of a statistic of a model's fit on df degrees of
// freedom; NaN for 0 df: a saturated model has no test of its fit (and the
// Freeman-Tukey statistic is not 0 even for an exact fit).
double fit_p(double statistic, int df);

// Models i and j (0-based, i != j): nested when the column space of either
// design lies in the other's, the smaller first; not nested, the earlier
// first. Two models of one latent factor with different levels (different
// complete tables) are nested when their terms are the same: the model of
// fewer classes is that of more with classes alike.
Comparison compare_pair(const std::vector<Model>& models, int i, int j);

std::vector<Comparison> compare_consecutive(const std::vector<Model>& models);

// Each pair as given (0-based), nested or not.
std::vector<Comparison> compare_given(const std::vector<Model>& models,
                                      const std::vector<std::pair<int, int>>& pairs);

// Every nested pair: i < j in order of i, then j, the pairs that are not
// nested left out.
std::vector<Comparison> compare_nested(const std::vector<Model>& models);

// The nested pairs whose models both have fits, in the order of comparisons,
// with the index of each in comparisons.
std::vector<Pair> simulated_pairs(const std::vector<Comparison>& comparisons,
                                  const std::vector<Model>& models, std::vector<int>& index);

}  // namespace tabfit::compare

#endif
