#include "stats/gof.h"

#include <cmath>

#include "core/defaults.h"

namespace tabfit::stats {

double ftdeviate(double o, double e) {
  return std::sqrt(o) + std::sqrt(o + 1.0) - std::sqrt(4.0 * e + 1.0);
}

void gofstats(const double* obs, const double* yfit, int nj, double& xsq, double& gsq, double& ftsq,
              double least) {
  xsq = 0.0;
  gsq = 0.0;
  ftsq = 0.0;
  for (int i = 0; i < nj; ++i) {
    const double o = obs[i];
    const double e = yfit[i];
    // A cell with no fitted count takes no part in any of the statistics; a
    // count fitted above 0 always does, however small its fitted count (a
    // count of 1 fitted at 1e-6 is a maximum, and far from its fit).
    if (e > least || (o > least && e > 0.0)) {
      const double diff = o - e;
      xsq = xsq + diff * diff / e;
      const double ft = ftdeviate(o, e);
      ftsq = ftsq + ft * ft;
      // An empty observed cell adds nothing to the likelihood ratio.
      if (o > least) gsq = gsq + o * std::log(o / e);
    }
  }
  gsq = 2.0 * gsq;
}

}  // namespace tabfit::stats
