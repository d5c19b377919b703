// fit_table: the fit of a complete table straight to the maximum
// (fit/directfit.h), as a FitResult with the statistics of every fit: the
// fit of tabfit-compare's models and of their simulated tables.
#ifndef TABFIT_ENGINE_TABLEFIT_H
#define TABFIT_ENGINE_TABLEFIT_H

#include <vector>

#include "core/design.h"
#include "core/fitresult.h"
#include "fit/directfit.h"

namespace tabfit::engine {

struct TableProblem {
  const Design* design = nullptr;             // a row per cell
  const double* counts = nullptr;             // a count per cell
  const std::vector<char>* independent = nullptr;  // the design's independent columns
  const double* start = nullptr;              // parameters to start from; null: the counts
  int threads = 1;
  double tol = fit::kDirectTol;  // the criterion on the change of the deviance
};

// fault 3 when no step kept the deviance finite, 4 when the storage cannot
// be had; rank is the columns the information identifies, df cells - rank.
FitResult fit_table(const TableProblem& problem);

}  // namespace tabfit::engine

#endif
