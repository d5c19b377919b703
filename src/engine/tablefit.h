// fit_table: the fit of a complete table straight to the maximum
// (fit/directfit.h), as a FitResult with the statistics of every fit: the
// fit of tabfit-compare's models and of their simulated tables.
#ifndef TABFIT_ENGINE_TABLEFIT_H
#define TABFIT_ENGINE_TABLEFIT_H

#include <vector>

#include "core/design.h"
#include "core/fitresult.h"
#include "core/jobdata.h"
#include "fit/directfit.h"

namespace tabfit::engine {

struct TableProblem {
  const Design* design = nullptr;                  // a row per cell
  const double* counts = nullptr;                  // a count per cell
  const std::vector<char>* independent = nullptr;  // the design's independent columns; null: all
  const double* start = nullptr;                   // parameters to start from; null: the counts
  // A value per cell added to X beta, mu = exp(X beta + offset): the log of
  // each cell's exposure, for rates; null: none.
  const double* offset = nullptr;
  int threads = 1;
  double tol = fit::kDirectTol;  // the criterion on the change of the deviance
  bool covariance = true;        // false: the fit's cov left empty
  // The extended fit's (engine/extended.h): groups of cells, such as the
  // margins of the model's terms, whose zero ones are found on the face
  // without a linear program (fit/face.h); null: none.
  const std::vector<std::vector<std::size_t>>* groups = nullptr;
};

// fault 3 when no step kept the deviance finite, 4 when the storage cannot
// be had; rank is the columns the information identifies, df cells - rank.
FitResult fit_table(const TableProblem& problem);

// Whether a job script's table is complete: every cell observed on its own
// (as many observed cells as complete ones, the filter the identity, a
// design row a cell).
bool complete_table(const JobData& job);

// Whether a job script's fit goes straight to the maximum: a job beyond the
// sizes the hybrid method was designed for (more than kBaseStorage cells or
// parameters) that asks for it (the default method), of a complete table
// (every cell observed on its own).
bool goes_straight(const JobData& job);

// That fit of the job's design and counts, independent: the design's
// independent columns; start: parameters to start from (null: the counts);
// counts: the table's counts in place of the job's (a bootstrap sample).
FitResult fit_job_straight(const JobData& job, const std::vector<char>& independent, int threads,
                           const double* start = nullptr, const double* counts = nullptr);

}  // namespace tabfit::engine

#endif
