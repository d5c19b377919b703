#include "report/collapse.h"

namespace tabfit::report {

void collapsetable(int, const int*, const double*, int& ncell, double*) { ncell = 0; }
void oddspropreport(const double*, int, const int*, int, int, const int*) {}
double logoddsratio(const double*, const int*) { return 0.0; }
double proportion(const double*, const int*, int) { return 0.0; }

}  // namespace tabfit::report
