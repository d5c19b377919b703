// The two ways a run ends early from inside a routine.
//   RunStop:    a fatal statement (syntax error, scatter value above IMAX, too
//               many bootstrap samples). Its message is already in the report;
//               nothing further is written and the exit status is 0.
//   InputError: the script cannot be read (input ends inside a statement's
//               data, a value is not a number of the wanted kind, a count is
//               out of bounds ...). One line goes to standard error; status 2.
// Both are thrown only from C++ frames, never through libf2c.
#ifndef TABFIT_DRIVER_RUNSTOP_H
#define TABFIT_DRIVER_RUNSTOP_H

#include <string>

namespace tabfit {

struct RunStop {};

struct InputError {
  std::string message;
};

constexpr int kExitInputError = 2;

}  // namespace tabfit

#endif
