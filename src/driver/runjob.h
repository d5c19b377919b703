// runjob: one run of the program is one job, from the banner to the timing
// line. Reads the script from standard input and writes the report to standard
// output through the record layer.
//   clock: the clock in whole seconds (the program passes std::time; tests fix it).
//   Returns the exit status: 0 at the end of a job, after a fault or
//   missing-matrix message and after a stop; kExitInputError after an input
//   error, whose one-line message has gone to standard error.
#ifndef TABFIT_DRIVER_RUNJOB_H
#define TABFIT_DRIVER_RUNJOB_H

#include "driver/jobdata.h"

namespace tabfit::driver {

using Clock = long (*)();

int runjob(JobData& job, Clock clock);

// The elapsed-time line: seconds up to 119, minutes up to 7199, then hours.
void timereport(int tstart, Clock clock);

}  // namespace tabfit::driver

#endif
