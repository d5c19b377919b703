#include "driver/progress.h"

#include <unistd.h>

#include <cstdio>

namespace tabfit::driver {

Progress::Progress() : active_(isatty(2) == 1), start_(Clock::now()), drawn_(start_) {}

Progress::~Progress() {
  if (shown_) std::fputs("\r\033[K", stderr);
}

void Progress::sample_done(int done, int total) {
  const Clock::time_point now = Clock::now();
  if (now - drawn_ < std::chrono::milliseconds(250) || done >= total) return;
  drawn_ = now;
  shown_ = true;
  const double spent = std::chrono::duration<double>(now - start_).count();
  const double rest = spent / done * (total - done);
  std::fprintf(stderr, "\r\033[Ktabfit: bootstrap sample %d of %d, %.0f s, about %.0f s to go",
               done, total, spent, rest);
  std::fflush(stderr);
}

}  // namespace tabfit::driver
