// The analysis of deviance: the models fitted in order, and each pair of
// consecutive models, nested when the column space of one design lies inside
// the other's (checked on the cells), with the difference in G2 and df and
// its P value; and the Monte Carlo P values when asked for.
#ifndef TABFIT_COMPARE_ANALYSIS_H
#define TABFIT_COMPARE_ANALYSIS_H

#include <string>
#include <vector>

#include "compare/model.h"
#include "compare/simulate.h"

namespace tabfit::compare {

struct Comparison {
  int smaller = 0, larger = 0;  // 0-based; not nested: the earlier, the later
  bool nested = false;
  double dg2 = 0.0;  // NaN when either model has no fit
  int ddf = 0;       // the difference of the fits' df (not fitted: of the designs' ranks)
  double p = 0.0;
};

struct Analysis {
  std::string data;  // the file, as given
  int cells = 0;
  double total = 0.0;
  std::vector<Model> models;
  std::vector<Comparison> comparisons;  // one per consecutive pair
  bool simulated = false;
  long seed = 0;
  Simulation sim;
};

// The asymptotic P value of a statistic of a model's fit on df degrees of
// freedom; NaN for 0 df: a saturated model has no test of its fit (and the
// Freeman-Tukey statistic is not 0 even for an exact fit).
double fit_p(double statistic, int df);

std::vector<Comparison> compare_consecutive(const std::vector<Model>& models);

// The nested pairs whose models both have fits, in the order of comparisons,
// with the index of each in comparisons.
std::vector<Pair> simulated_pairs(const std::vector<Comparison>& comparisons,
                                  const std::vector<Model>& models, std::vector<int>& index);

}  // namespace tabfit::compare

#endif
