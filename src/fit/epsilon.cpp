#include "fit/epsilon.h"

namespace tabfit::fit {

// The volatile stores keep the compiler from folding the loop and force every
// sum to be rounded to double.
double machine_epsilon() {
  volatile double e = 1.0;
  volatile double sum = 1.0 + e;
  while (sum != 1.0) {
    e = e * 0.5;
    sum = 1.0 + e;
  }
  return 2.0 * e;
}

}  // namespace tabfit::fit
