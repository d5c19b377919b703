// The front end that the three commands share (tabfit, tabfit-design,
// tabfit-compare), so that they speak alike:
//   Frontend(name): the front end of the command NAME.
//   say: the one line "NAME: MESSAGE" on standard error, written at once,
//     every byte of MESSAGE outside printable ASCII as \xNN (core/quote.h).
//   fail: says the message and gives the status (2, the input or the command
//     line unusable, unless another is named).
//   cannot_write: "cannot write WHAT: REASON" (REASON: strerror(error)), and
//     status 3.
//   put: text on standard output, all of it: status 0, or cannot_write(what)
//     with the reason of the write that failed.
//   guard: the status of run(); an exception that leaves it is one line and
//     status 2: "out of memory" for std::bad_alloc, its what() for another.
// write_all: text on a file descriptor, all of it; 0 or the errno of the
// write that failed.
#ifndef TABFIT_CORE_FRONTEND_H
#define TABFIT_CORE_FRONTEND_H

#include <functional>
#include <string>

#include "core/status.h"

namespace tabfit {

int write_all(int fd, const std::string& text);

class Frontend {
 public:
  explicit Frontend(const char* name) : name_(name) {}

  void say(const std::string& message) const;
  int fail(const std::string& message, int status = kExitInputError) const;
  int cannot_write(const std::string& what, int error) const;
  int put(const std::string& text, const std::string& what) const;
  int guard(const std::function<int()>& run) const;

 private:
  const char* name_;
};

}  // namespace tabfit

#endif
