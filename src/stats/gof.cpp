#include "stats/gof.h"

namespace tabfit::stats {

void gofstats(const double*, const double*, int, double& xsq, double& gsq, double& ftsq) {
  xsq = gsq = ftsq = 0.0;
}
void printgof(int, double, double, double) {}
double ftdeviate(double, double) { return 0.0; }

}  // namespace tabfit::stats
