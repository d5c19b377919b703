// Progress: while the bootstrap runs, one line on standard error when that is
// a terminal: the samples done of all, the time taken and an estimate of the
// rest, redrawn at most four times a second and cleared at the end. Nothing
// when standard error is not a terminal; the report is never touched.
#ifndef TABFIT_DRIVER_PROGRESS_H
#define TABFIT_DRIVER_PROGRESS_H

#include <chrono>

#include "boot/bootstrap.h"

namespace tabfit::driver {

class Progress : public boot::SampleObserver {
 public:
  Progress();
  ~Progress() override;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // What the bootstrap is to tell: this, or nothing when there is no terminal.
  boot::SampleObserver* observer() { return active_ ? this : nullptr; }

  void sample_done(int done, int total) override;

 private:
  using Clock = std::chrono::steady_clock;
  bool active_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point drawn_;
};

}  // namespace tabfit::driver

#endif
