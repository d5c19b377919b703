#include "fit/ginv.h"

namespace tabfit::fit {

void svdinv(int, int, int, double*, double*, SvdWork&, int& rank, int& info) {
  rank = 0;
  info = 0;
}
void ginv(int, double*, int& rank, int&) { rank = 0; }

}  // namespace tabfit::fit
