#include "fit/svd.h"

namespace tabfit::fit {

void dsvdc(double*, int, int, int, double*, double*, double*, int, double*, int, double*, int,
           int& info) {
  info = 0;
}

}  // namespace tabfit::fit
