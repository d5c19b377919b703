/*
 * Looks up a fault code in a constant table and makes the one-line message from its entry.
 * fault_message() goes through fault_text(), so the code's words come from the same entry as the
 * report's lines.
 */
#include "core/faults.h"

namespace tabfit {

namespace {

// A null second piece ends its line, and a null first piece means there is no such line. The
// entries' code fields are searched, so their order does not matter.
const FaultText kFaults[] = {
    {1,
     {{"Error: an element of the filter vector from y to x", nullptr},
      {"       is outside nj, the number of observed cells", nullptr}},
     "a filter element lies outside the cells of the data statement"},
    {2,
     {{"Error: all the elements of c (the model matrix) ", "are equal"}, {nullptr, nullptr}},
     "the design matrix is degenerate: all its elements are equal"},
    {3,
     {{"Error: A problem was encountered inverting the", nullptr},
      {"       information matrix.  Try the EM option", nullptr}},
     "the information matrix could not be inverted; try fit em"},
    {4,
     {{"Error: Matrix algebra problem in score algorithm", nullptr}, {nullptr, nullptr}},
     "a matrix algebra problem in scoring"},
    {5,
     {{"Error: Unable to solve for starting log-linear", nullptr},
      {"       parameters.  Possible design matrix error", nullptr}},
     "the design matrix is not of full column rank"},
};

}  // namespace

const FaultText* fault_text(int code) {
  for (const FaultText& f : kFaults) {
    if (f.code == code) return &f;
  }
  return nullptr;
}

// Code 4 gives "fit failed: a matrix algebra problem in scoring (fault 4)"; a code without an
// entry still gets a message with its number.
std::string fault_message(int code) {
  const FaultText* f = fault_text(code);
  return std::string("fit failed: ") + (f != nullptr ? f->message : "an unknown fault") +
         " (fault " + std::to_string(code) + ")";
}

}  // namespace tabfit
