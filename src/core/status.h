// How a step of the run ends, and the exit statuses of the program. Routines
// return these; only the job driver turns them into messages on standard
// error, the end of the run and its exit status.
#ifndef TABFIT_CORE_STATUS_H
#define TABFIT_CORE_STATUS_H

#include <string>

namespace tabfit {

// The exit statuses.
constexpr int kExitDone = 0;        // the job ended as its report shows
constexpr int kExitInputError = 2;  // the script could not be read

// The end of a step that reads or checks what the script asked for.
//   ok:         go on.
//   stopped:    the report holds the message (a syntax error, a value the job
//               cannot hold or use); nothing further is written.
//   unreadable: the script cannot be read (input ends inside a statement's
//               data, a value is not a number of the wanted kind); message is
//               the line for standard error, without the program's name.
enum class Ending { ok, stopped, unreadable };

struct Outcome {
  Ending ending = Ending::ok;
  std::string message;
};

}  // namespace tabfit

#endif
