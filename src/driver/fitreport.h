// The main fit of a job and the reports rendered from its result.
//   mainfit: the fit as the job's method says, into results.fit; with print
//   its trace (at print level 1 and above) and the notes of an iteration
//   bound written as each step ends; false after a fault, whose records are
//   written with print. std::bad_alloc when the storage of the fit (or of
//   the check of scoring) cannot be had: another method is not tried in its
//   place.
//   fitreports: the warnings of the fit and the collapsed table kept in
//   results; with print, the fit summary, the chi-squares, the observed and
//   full tables, the estimates, the covariance matrix, the collapsed table
//   with its odds ratio and proportion, as the job asks (a document of the
//   results needs the figures alone). Ending::stopped when a scatter value
//   above IMAX stops the run, its message written with print.
#ifndef TABFIT_DRIVER_FITREPORT_H
#define TABFIT_DRIVER_FITREPORT_H

#include "core/jobdata.h"
#include "core/status.h"
#include "driver/results.h"
#include "engine/fitjob.h"

namespace tabfit::driver {

bool mainfit(const JobData& job, engine::Work& work, Results& results, bool print = true);

Outcome fitreports(const JobData& job, Results& results, bool print = true);

// The fit summary: total of counts, mean observed cell size and rank; in a job
// larger than 100 cells or parameters each figure widens its field as needed.
void fit_summary(const JobData& job, const FitResult& r);

}  // namespace tabfit::driver

#endif
