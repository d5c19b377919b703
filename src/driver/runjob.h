// runjob: one run of the program is one job, from the banner to the timing
// line. Reads the script from options.input_fd (0: standard input) and writes
// the report to standard output through the record layer (or, with another
// options.format, no record at all, and the results as a document of it to
// options.document_fd).
//   job, work: the run's job record and working storage (the caller's; their
//   contents on entry do not matter, except work's choice of evaluations).
//   clock: the clock in whole seconds (the program passes std::time; tests fix it).
//   Returns the exit status, with exactly one line on standard error for every
//   status but kExitDone:
//     kExitDone        the job did all the script asked (a warning line for
//                      each note of an iteration bound in the report);
//     kExitIncomplete  the report says the job could not be completed: a
//                      refused statement, a missing or repeated model, data or
//                      cells statement, a fit fault, a stop, a bootstrap not run;
//     kExitInputError  the script could not be read;
//     kExitWriteError  the report could not be written.
#ifndef TABFIT_DRIVER_RUNJOB_H
#define TABFIT_DRIVER_RUNJOB_H

#include "core/jobdata.h"
#include "driver/document.h"
#include "driver/workspace.h"

namespace tabfit::driver {

using Clock = long long (*)();

// Where the run reads and writes: the script from input_fd; with a format
// other than the report, no record of the report is rendered, and the
// results go to document_fd as one document of that format.
struct RunOptions {
  int input_fd = 0;
  Format format = Format::report;
  int document_fd = 1;
};

int runjob(JobData& job, Workspace& work, Clock clock, const RunOptions& options = {});

// The elapsed-time line: seconds up to 119, minutes up to 7199, then hours.
void timereport(long long tstart, Clock clock);

}  // namespace tabfit::driver

#endif
