// Progress: while the bootstrap runs, one line on standard error when that is
// a terminal: the samples done of all, the time taken and an estimate of the
// rest, redrawn at most four times a second and cleared at the end. Nothing
// when standard error is not a terminal; the report is never touched.
#ifndef TABFIT_DRIVER_PROGRESS_H
#define TABFIT_DRIVER_PROGRESS_H

#include <chrono>
#include <cstdio>
#include <functional>

#include "boot/bootstrap.h"

namespace tabfit::driver {

class Progress : public boot::SampleObserver {
 public:
  using Clock = std::chrono::steady_clock;

  // The steady clock; the line goes to standard error when it is a terminal.
  Progress();
  // The times of now; the line goes to out when terminal is true.
  Progress(bool terminal, std::function<Clock::time_point()> now, std::FILE* out);
  ~Progress() override;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // What the bootstrap is to tell: this, or nothing when there is no terminal.
  boot::SampleObserver* observer() { return active_ ? this : nullptr; }

  void sample_done(int done, int total) override;

 private:
  std::function<Clock::time_point()> now_;
  std::FILE* out_;
  bool active_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point drawn_;
};

}  // namespace tabfit::driver

#endif
