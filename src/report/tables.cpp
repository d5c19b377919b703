#include "report/tables.h"

namespace tabfit::report {

void printobserved(int, const double*, const double*) {}
void printfull(int, const double*) {}

}  // namespace tabfit::report
