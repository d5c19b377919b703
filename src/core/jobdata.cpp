#include "core/jobdata.h"

#include <cstring>

namespace tabfit {

void set_defaults(JobData& job) {
  std::memset(&job, 0, sizeof job);
  job.bootsc = 1;
  job.method = 1;
  job.conv = kDefaultConv;
  for (int i = 0; i < MAXPAR; ++i) {
    std::memset(job.labels[i], ' ', LABELLEN);
    job.sel[i] = i + 1;
  }
  job.propij[0] = 1;
  job.propij[1] = 2;
  for (int i = 0; i < 4; ++i) job.oddscell[i] = i + 1;
}

}  // namespace tabfit
