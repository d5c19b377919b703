// Goodness-of-fit statistics of a fitted observed table.
//   gofstats: Pearson xsq, likelihood-ratio gsq and Freeman-Tukey ftsq over
//   the cells 1..nj whose fitted count exceeds least (1e-5 unless told: the
//   report's rule); an observed count enters gsq only when it too exceeds
//   least. The extended fit's statistics take least 0: every cell but those
//   fitted as zero exactly, so that a count of 1 fitted at 1e-6 counts.
//   ftdeviate(o, e) = sqrt(o) + sqrt(o + 1) - sqrt(4e + 1).
#ifndef TABFIT_STATS_GOF_H
#define TABFIT_STATS_GOF_H

#include "core/defaults.h"

namespace tabfit::stats {

void gofstats(const double* obs, const double* yfit, int nj, double& xsq, double& gsq, double& ftsq,
              double least = kZeroTol);
double ftdeviate(double o, double e);

}  // namespace tabfit::stats

#endif
