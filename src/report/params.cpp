#include "report/params.h"

namespace tabfit::report {

void printparams(int, const int*, const double*, const double*, const char (*)[10]) {}

}  // namespace tabfit::report
