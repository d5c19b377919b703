// The program, command line and all, with its clock frozen at 1000000000
// seconds (2001-09-09 01:46:40 UTC), or at TABFIT_TEST_CLOCK seconds when that
// is set, so that the bootstrap's random stream, seeded from the clock, repeats.
#include <cstdlib>

#include "core/jobdata.h"
#include "driver/program.h"
#include "driver/workspace.h"

namespace {

long long fixed_clock() {
  const char* v = std::getenv("TABFIT_TEST_CLOCK");
  return v != nullptr ? std::atoll(v) : 1000000000LL;
}

tabfit::JobData job;
tabfit::driver::Workspace work;

}  // namespace

int main(int argc, char** argv) {
  return tabfit::driver::program(argc, argv, job, work, fixed_clock);
}
