// The working storage of a run, besides the job record: the fit's storage
// (used by the main fit and by every bootstrap refit), the random generator's
// seeds and the results the reports and the document are rendered from. The
// program holds exactly one, in static storage.
#ifndef TABFIT_DRIVER_WORKSPACE_H
#define TABFIT_DRIVER_WORKSPACE_H

#include "boot/random.h"
#include "driver/results.h"
#include "engine/fitjob.h"

namespace tabfit::driver {

struct Workspace {
  engine::Work fit;
  boot::Seeds seeds{0, 0, 0};
  Results results;
};

}  // namespace tabfit::driver

#endif
