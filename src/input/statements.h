// readstatements: reads the script from standard input to its end, echoing
// every line, and carries out each statement on the job data. Without echo
// (a document of the results in place of the report) it writes no record:
// neither the echo nor a refusal's or a syntax error's lines.
//   Returns Ending::ok at the end of input.
//   Ending::stopped: a statement that is not recognised, or whose counts or
//   cell numbers lie outside the job's fixed storage, or whose values the fit
//   cannot use (a negative or infinite count, a total of counts beyond the
//   32-bit total, an infinite design or start value, a negative or infinite
//   criterion); its message is in the report and nothing after that line has
//   been read. The job data holds what the statements before it set.
//   Ending::unreadable: input ends inside a statement's data, or a value is
//   not a number of the wanted kind (or an integer beyond the 32-bit range);
//   the outcome's message says which statement and value.
#ifndef TABFIT_INPUT_STATEMENTS_H
#define TABFIT_INPUT_STATEMENTS_H

#include "core/jobdata.h"
#include "core/status.h"

namespace tabfit::input {

Outcome readstatements(JobData& job, bool echo = true);

}  // namespace tabfit::input

#endif
