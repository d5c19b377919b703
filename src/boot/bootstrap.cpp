#include "boot/bootstrap.h"

namespace tabfit::boot {

void bootstrap(JobData&) {}
void indexsort(int n, const double*, int* idx) {
  for (int k = 0; k < n; ++k) idx[k] = k + 1;
}

}  // namespace tabfit::boot
