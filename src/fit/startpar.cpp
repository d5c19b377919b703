#include "fit/startpar.h"

namespace tabfit::fit {

void startpar(const double*, int, int, double*, int&) {}
void givinc(double*, int, int, double*, double, int& ierr) { ierr = 0; }
void givsing(double*, int, int, double, double*, int& ierr) { ierr = 0; }
void givsolve(const double*, int, int, double*, int, int& ierr) { ierr = 0; }

}  // namespace tabfit::fit
