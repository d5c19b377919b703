// readstatements: reads the script from standard input to its end, echoing
// every line, and carries out each statement on the job data. Returns at the
// end of input. A statement that is not recognised, or whose counts or cell
// numbers lie outside the job's fixed storage, or whose values the fit cannot
// use (a negative or infinite count, a total of counts beyond the 32-bit total,
// an infinite design or start value, a negative or infinite criterion), writes
// its message and stops the run (RunStop); input that ends inside a statement's
// data or a value that is not a number of the wanted kind (or an integer beyond
// the 32-bit range) throws InputError.
#ifndef TABFIT_INPUT_STATEMENTS_H
#define TABFIT_INPUT_STATEMENTS_H

#include "driver/jobdata.h"

namespace tabfit::input {

void readstatements(JobData& job);

}  // namespace tabfit::input

#endif
