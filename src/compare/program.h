// The whole run of tabfit-compare from its command line: the options read,
// the table read once, every model fitted, the analysis printed (text or
// JSON) and the plot written; the status it ends with (core/status.h). The
// lines on standard error are the front end's (core/frontend.h). main() runs
// it under the front end's guard; the fuzzer of the whole command calls it
// too.
#ifndef TABFIT_COMPARE_PROGRAM_H
#define TABFIT_COMPARE_PROGRAM_H

namespace tabfit::compare {

int run_compare(int argc, char** argv);

}  // namespace tabfit::compare

#endif
