#include "fit/emfit.h"

namespace tabfit::fit {

void emfit(int& maxem, int, int, int, int, const int*, const double*, double*, double,
           EmWork&, double*, double*, int& ifault, int, int& ipf_capped) {
  if (maxem == 0) maxem = 1;
  ifault = 0;
  ipf_capped = 0;
}

}  // namespace tabfit::fit
