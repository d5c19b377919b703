// runjob: one run of the program is one job, from the banner to the timing
// line. Reads the script from standard input and writes the report to standard
// output through the record layer.
//   job, work: the run's job record and working storage (the caller's; their
//   contents on entry do not matter, except work's choice of evaluations).
//   clock: the clock in whole seconds (the program passes std::time; tests fix it).
//   Returns the exit status: kExitDone at the end of a job, after a fault or
//   missing-matrix message and after a stop; kExitInputError after an input
//   error, whose one-line message has gone to standard error.
#ifndef TABFIT_DRIVER_RUNJOB_H
#define TABFIT_DRIVER_RUNJOB_H

#include "core/jobdata.h"
#include "driver/workspace.h"

namespace tabfit::driver {

using Clock = long long (*)();

int runjob(JobData& job, Workspace& work, Clock clock);

// The elapsed-time line: seconds up to 119, minutes up to 7199, then hours.
void timereport(long long tstart, Clock clock);

}  // namespace tabfit::driver

#endif
