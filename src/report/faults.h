// The report's records of a fit fault: the lines of its code in the table of
// faults (core/faults.h); a code that is not a fault writes nothing.
// print_shortage: the record of a step whose storage cannot be had, after a
// blank one: "Error: " and the message.
#ifndef TABFIT_REPORT_FAULTS_H
#define TABFIT_REPORT_FAULTS_H

#include <string>

namespace tabfit::report {

void print_fault(int code);
void print_shortage(const std::string& message);

}  // namespace tabfit::report

#endif
