// The figures of one fitted cell beside its count, and of one estimate beside
// its variance, for the documents of both fitting commands.
//   cell_residuals(y, mu, h, least): for a cell of count y fitted at mu with
//   leverage h: the Pearson residual (y - mu) / sqrt(mu), the deviance
//   residual sign(y - mu) sqrt(2 (y log(y / mu) - (y - mu))) (a zero count:
//   -sqrt(2 mu)), the adjusted (standardized Pearson) residual
//   (y - mu) / sqrt(mu (1 - h)) and the Freeman-Tukey deviate. A cell fitted
//   at or below least has none (NaN); nor has the adjusted residual of a
//   cell whose leverage is 1 to within kLeverageOne (a cell fitted exactly
//   whatever its count), or is not known (NaN).
//   estimate_figures(b, v): the estimate b, its standard error sqrt(v) (NaN
//   for a negative or NaN v), z = b / se and its two-sided normal P (NaN
//   unless se > 0), exp(b) and the 95% limits exp(b -/+ 1.96 se), 1.96 held
//   in single precision as the report holds it.
#ifndef TABFIT_STATS_RESIDUALS_H
#define TABFIT_STATS_RESIDUALS_H

namespace tabfit::stats {

constexpr double kLeverageOne = 1e-8;

struct CellResiduals {
  double pearson, deviance, adjusted, ft;
};
CellResiduals cell_residuals(double y, double mu, double h, double least);
double deviance_residual(double y, double mu);

struct EstimateFigures {
  double estimate, se, z, p, exp, lower, upper;
};
EstimateFigures estimate_figures(double b, double v);

}  // namespace tabfit::stats

#endif
