#include "stats/gof.h"

#include <cmath>

#include "core/defaults.h"
#include "io/record.h"
#include "stats/probability.h"

namespace tabfit::stats {

double ftdeviate(double o, double e) {
  return std::sqrt(o) + std::sqrt(o + 1.0) - std::sqrt(4.0 * e + 1.0);
}

void gofstats(const double* obs, const double* yfit, int nj, double& xsq, double& gsq,
              double& ftsq) {
  xsq = 0.0;
  gsq = 0.0;
  ftsq = 0.0;
  for (int i = 0; i < nj; ++i) {
    const double o = obs[i];
    const double e = yfit[i];
    // A cell with no fitted count takes no part in any of the statistics.
    if (e > kZeroTol) {
      const double diff = o - e;
      xsq = xsq + diff * diff / e;
      const double ft = ftdeviate(o, e);
      ftsq = ftsq + ft * ft;
      // An empty observed cell adds nothing to the likelihood ratio.
      if (o > kZeroTol) gsq = gsq + o * std::log(o / e);
    }
  }
  gsq = 2.0 * gsq;
}

void printgof(int df, double xsq, double gsq, double ftsq) {
  io::blank();
  io::Formatted("(a,f7.2,a,f4.2)")
      .lit("   Gibbs Chi-square = ")
      .d(gsq)
      .lit(" P=")
      .d(chisqtail(gsq, df));
  io::Formatted("(a,f7.2,a,f4.2)")
      .lit(" Pearson Chi-square = ")
      .d(xsq)
      .lit(" P=")
      .d(chisqtail(xsq, df));
  io::Formatted("(a,f7.2,a,f4.2)")
      .lit("     F-T Chi-square = ")
      .d(ftsq)
      .lit(" P=")
      .d(chisqtail(ftsq, df));
  io::Formatted("(a,i4)").lit("                 df = ").i(df);
}

}  // namespace tabfit::stats
