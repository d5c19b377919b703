#include "stats/tail.h"

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>

#include "stats/probability.h"

namespace tabfit::stats {

double chisq_upper(double x, double df) {
  if (std::isnan(x) || std::isnan(df)) return std::nan("");
  if (df <= 0.0) return x <= kZeroDfSlack ? 1.0 : 0.0;
  if (x <= 0.0) return 1.0;
  if (std::isinf(x)) return 0.0;
  // an overflow inside (the gamma function of half the df, beyond about 1700 df)
  // is not an error of the tail, which boost then still gives to full precision
  using namespace boost::math::policies;
  using Quiet = policy<overflow_error<ignore_error>, underflow_error<ignore_error>>;
  return boost::math::gamma_q(df / 2.0, x / 2.0, Quiet());
}

double report_tail(double x, int df) {
  return df <= kSeriesMaxDf ? chisqtail(x, df) : chisq_upper(x, static_cast<double>(df));
}

double document_tail(double x, int df) {
  return df <= 0 ? chisqtail(x, df) : chisq_upper(x, static_cast<double>(df));
}

double normal_two_sided(double z) {
  if (std::isnan(z)) return z;
  return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

}  // namespace tabfit::stats
