#include "stats/probability.h"

namespace tabfit::stats {

double chisqtail(double, int) { return 1.0; }
double normaltail(double) { return 0.5; }

}  // namespace tabfit::stats
