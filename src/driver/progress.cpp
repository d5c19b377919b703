/*
 * Redraws one bootstrap progress line in place from sample_done and erases it in the destructor,
 * so the object's scope must end before other output follows.
 */
#include "driver/progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace tabfit::driver {

Progress::Progress() : Progress(isatty(2) == 1, &Clock::now, stderr) {}

Progress::Progress(bool terminal, std::function<Clock::time_point()> now, std::FILE* out)
    : now_(std::move(now)), out_(out), active_(terminal), start_(now_()), drawn_(start_) {}

Progress::~Progress() {
  if (shown_) std::fputs("\r\033[K", out_);
}

void Progress::sample_done(int done, int total) {
  const Clock::time_point now = now_();
  // drawn_ starts equal to start_, so a bootstrap finished within 250 ms draws nothing.
  if (now - drawn_ < std::chrono::milliseconds(250) || done >= total) return;
  drawn_ = now;
  shown_ = true;
  const double spent = std::chrono::duration<double>(now - start_).count();
  // 20 of 100 samples in 5 s give 5 / 20 * 80 = 20 s to go; done must not be 0.
  const double rest = spent / done * (total - done);
  std::fprintf(out_, "\r\033[Ktabfit: bootstrap sample %d of %d, %.0f s, about %.0f s to go", done,
               total, spent, rest);
  std::fflush(out_);
}

}  // namespace tabfit::driver
