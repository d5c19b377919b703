// The fit faults, in one table: for each code the report's lines and the
// words of standard error's line and of the JSON document's status.
//   1  a filter element outside the observed cells;
//   2  every element of the design matrix equal;
//   3  the information matrix could not be inverted;
//   4  a matrix algebra problem in scoring (or a size beyond the storage);
//   5  no least-squares starting values (a design not of full column rank).
#ifndef TABFIT_CORE_FAULTS_H
#define TABFIT_CORE_FAULTS_H

#include <string>

namespace tabfit {

struct FaultText {
  int code;
  // The report's lines, at most two; a line is the concatenation of its one
  // or two pieces, written as consecutive items of one list-directed record.
  const char* lines[2][2];
  const char* message;  // what standard error and the document say of it
};

// The entry of code, or nullptr for a code that is not a fault.
const FaultText* fault_text(int code);

// Standard error's words for fault code (any code), without the program's name.
std::string fault_message(int code);

}  // namespace tabfit

#endif
