// program: the whole program from its command line (main calls it with the
// system clock; the tests' build with a frozen one).
//   Returns the exit status.
#ifndef TABFIT_DRIVER_PROGRAM_H
#define TABFIT_DRIVER_PROGRAM_H

#include "core/jobdata.h"
#include "driver/runjob.h"
#include "driver/workspace.h"

namespace tabfit::driver {

int program(int argc, char** argv, JobData& job, Workspace& work, Clock clock);

}  // namespace tabfit::driver

#endif
