// Accurate upper-tail probabilities, computed directly rather than as one
// minus a lower tail, so that small P values keep their digits.
//   chisq_upper(x, df): P(chi-square with df degrees of freedom >= x), by the
//   regularized upper incomplete gamma function Q(df/2, x/2). x <= 0 gives 1.
//   With df <= 0 the distribution is all at 0: 1 for x <= kZeroDfSlack (a
//   saturated fit leaves a statistic of the order of its convergence
//   criterion), 0 above. NaN for a NaN x.
//   normal_two_sided(z): P(|Z| >= |z|) = erfc(|z| / sqrt 2); NaN for NaN.
#ifndef TABFIT_STATS_TAIL_H
#define TABFIT_STATS_TAIL_H

namespace tabfit::stats {

constexpr double kZeroDfSlack = 1e-6;

double chisq_upper(double x, double df);

// The P value the report prints for a statistic x on df degrees of freedom:
// the series of chisqtail (stats/probability.h) within its domain, df of at
// most kSeriesMaxDf (every job of at most 100 cells), beyond it chisq_upper,
// whose digits do not depend on a product and a power that overflow there.
constexpr int kSeriesMaxDf = 100;
double report_tail(double x, int df);

// The P value of the JSON document: chisq_upper, but for df <= 0, where it
// is 1 as the report has it.
double document_tail(double x, int df);
double normal_two_sided(double z);

}  // namespace tabfit::stats

#endif
