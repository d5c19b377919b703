// The working storage of a run, besides the job record: the fit's storage
// (used by the main fit and by every bootstrap refit) and the random
// generator's seeds. The program holds exactly one, in static storage.
#ifndef TABFIT_DRIVER_WORKSPACE_H
#define TABFIT_DRIVER_WORKSPACE_H

#include "boot/random.h"
#include "fit/workspace.h"

namespace tabfit::driver {

struct Workspace {
  fit::FitWork fit;
  boot::Seeds seeds{0, 0, 0};
};

}  // namespace tabfit::driver

#endif
