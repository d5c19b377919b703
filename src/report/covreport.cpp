#include "report/covreport.h"

namespace tabfit::report {

void printcov(int, const int*, const double*) {}

}  // namespace tabfit::report
