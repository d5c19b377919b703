// tabfit-bench-run [--literal | --literal-scoring | --literal-sweeps | --literal-svd]
// [--fixed-clock | --clock=SECONDS]: the program, for the benchmarks only. It
// runs one job from standard input exactly as tabfit does, optionally with the
// literal evaluation (of the scoring products, of the IPF sweeps and of the
// decomposition with the inverse's sum, or of one of them) and with the clock frozen at 1000000000
// s or at SECONDS (so that the bootstrap's random stream repeats and two reports can be compared
// byte for byte). The product binary reads no arguments; this one exists so
// that the product needs no switch.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/jobdata.h"
#include "driver/runjob.h"
#include "driver/workspace.h"

namespace {

long long frozen = 1000000000LL;

long long system_clock() { return static_cast<long long>(std::time(nullptr)); }
long long fixed_clock() { return frozen; }

tabfit::JobData job;
tabfit::driver::Workspace work;

}  // namespace

int main(int argc, char** argv) {
  tabfit::driver::Clock clock = system_clock;
  for (int a = 1; a < argc; ++a) {
    const bool both = std::strcmp(argv[a], "--literal") == 0;
    if (both || std::strcmp(argv[a], "--literal-scoring") == 0) {
      work.fit.routines.score.evaluation = tabfit::fit::ScoreEvaluation::literal;
    }
    if (both || std::strcmp(argv[a], "--literal-sweeps") == 0) {
      work.fit.routines.em.sweeps = tabfit::fit::SweepKind::literal;
    }
    if (both || std::strcmp(argv[a], "--literal-svd") == 0) {
      work.fit.routines.score.svd.path = tabfit::fit::SvdPath::literal;
    }
    if (both || std::strncmp(argv[a], "--literal-", 10) == 0) {
      continue;
    } else if (std::strcmp(argv[a], "--fixed-clock") == 0) {
      clock = fixed_clock;
    } else if (std::strncmp(argv[a], "--clock=", 8) == 0) {
      frozen = std::atoll(argv[a] + 8);
      clock = fixed_clock;
    } else {
      std::fprintf(stderr,
                   "usage: tabfit-bench-run [--literal | --literal-scoring | --literal-sweeps |"
                   " --literal-svd]"
                   " [--fixed-clock | --clock=SECONDS] < job\n");
      return 2;
    }
  }
  return tabfit::driver::runjob(job, work, clock);
}
