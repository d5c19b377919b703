// How a step of the run ends, and the exit statuses of the program. Routines
// return these; only the job driver turns them into messages on standard
// error, the end of the run and its exit status.
#ifndef TABFIT_CORE_STATUS_H
#define TABFIT_CORE_STATUS_H

#include <string>

namespace tabfit {

// The exit statuses.
constexpr int kExitDone = 0;        // the job did all the script asked
constexpr int kExitIncomplete = 1;  // the report says the job could not be completed
constexpr int kExitInputError = 2;  // the script or the command line could not be used
constexpr int kExitWriteError = 3;  // the report could not be written

// The end of a step of the run.
//   ok:         go on.
//   stopped:    the report holds the message (a syntax error, a value the job
//               cannot hold or use, a stop); nothing further is written.
//   incomplete: the report says the job could not be completed, and ends
//               with its timing line (a missing matrix, a fit fault).
//   unreadable: the script cannot be read (input ends inside a statement's
//               data, a value is not a number of the wanted kind, a read
//               fails).
// message: what the line on standard error says, without the program's name
// and the line number; line: the script's line it concerns (0: none); kind:
// what ended the job, in a word or two ("syntax error", "refused", "missing
// matrix", "repeated statement", "fault", "stop", "bootstrap not run",
// "unreadable").
enum class Ending { ok, stopped, incomplete, unreadable };

struct Outcome {
  Ending ending = Ending::ok;
  int line = 0;
  std::string message;
  std::string kind;
};

}  // namespace tabfit

#endif
