// program: the whole program from its command line (main calls it with the
// system clock; the tests' build with a frozen one).
//   Returns the exit status; an exception that no part of the run catches
//   ends it with one line and status 2, as in the other commands
//   (core/frontend.h).
#ifndef TABFIT_DRIVER_PROGRAM_H
#define TABFIT_DRIVER_PROGRAM_H

#include "core/jobdata.h"
#include "driver/runjob.h"
#include "driver/workspace.h"

namespace tabfit::driver {

int program(int argc, char** argv, JobData& job, Workspace& work, Clock clock);

}  // namespace tabfit::driver

#endif
