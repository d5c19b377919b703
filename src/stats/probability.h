// Upper-tail probabilities of the chi-square and the standard normal
// distributions, for the P values of the goodness-of-fit report.
//   chisqtail(x, n): P(chi-square with n df > x). 1.0 for n <= 0 and for x <= 0
//   (a statistic can fall just below 0 only by rounding of a nearly exact fit);
//   Fisher's normal approximation above 500; otherwise the series for the lower
//   tail, ended below the single-precision cut-off 1e-7, and its complement.
//   normaltail(z): P(Z > z) by Moran's 13-term Fourier series for |z| < 7;
//   0.0 for z >= 7 and 1.0 for z <= -7.
#ifndef TABFIT_STATS_PROBABILITY_H
#define TABFIT_STATS_PROBABILITY_H

namespace tabfit::stats {

double chisqtail(double x, int n);
double normaltail(double z);

}  // namespace tabfit::stats

#endif
