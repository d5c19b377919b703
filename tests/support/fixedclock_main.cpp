// The program with its clock frozen at 1000000000 seconds (2001-09-09 01:46:40
// UTC), so that the bootstrap's random stream, seeded from the clock, repeats.
#include "driver/jobdata.h"
#include "driver/runjob.h"

namespace {

long fixed_clock() { return 1000000000L; }

tabfit::JobData job;

}  // namespace

int main() { return tabfit::driver::runjob(job, fixed_clock); }
