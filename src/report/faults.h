// The report's records of a fit fault: the lines of its code in the table of
// faults (core/faults.h); a code that is not a fault writes nothing.
#ifndef TABFIT_REPORT_FAULTS_H
#define TABFIT_REPORT_FAULTS_H

namespace tabfit::report {

void print_fault(int code);

}  // namespace tabfit::report

#endif
