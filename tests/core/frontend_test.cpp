// The front end of the three commands: every message one line on standard
// error with the command's name and no byte a terminal acts on, written
// whole; status 3 with the reason when standard output cannot take the text;
// and an exception out of the run one line and status 2, never an abort.
#include "core/frontend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>

#include "support/capture.h"

namespace tabfit::testing {
namespace {

const Frontend kFront("tabfit-x");

TEST(Frontend, EveryMessageIsOnePrintableLineWithTheName) {
  const struct {
    std::string message;
    std::string line;
  } cases[] = {
      {"plain words", "tabfit-x: plain words\n"},
      {"an \x1b[2J escape", "tabfit-x: an \\x1b[2J escape\n"},
      {"two\nlines\r", "tabfit-x: two\\x0alines\\x0d\n"},
      {"na\xc3\xafve, a NUL: " + std::string(1, '\0') + ".",
       "tabfit-x: na\\xc3\\xafve, a NUL: \\x00.\n"},
      {"", "tabfit-x: \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = run_in_child("", [&] { return kFront.fail(c.message); });
    EXPECT_EQ(r.status, kExitInputError);
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
  // another status when named, the same line
  const RunResult r = run_in_child("", [] { return kFront.fail("not fitted", kExitIncomplete); });
  EXPECT_EQ(r.status, kExitIncomplete);
  EXPECT_EQ(r.err, "tabfit-x: not fitted\n");
}

TEST(Frontend, TextThatCannotBeWrittenIsStatus3WithWhatAndWhy) {
  const std::string text(100000, 'h');  // more than one write's worth, for a pipe
  const RunResult done = run_in_child("", [&] { return kFront.put(text, "the help"); });
  EXPECT_EQ(done.status, kExitDone);
  EXPECT_EQ(done.out, text);
  EXPECT_EQ(done.err, "");

  const struct {
    const char* name;
    int (*prepare)();  // makes standard output unwritable; -1 when it cannot
    const char* reason;
  } cases[] = {
      {"/dev/full", [] { return dup2(open("/dev/full", O_WRONLY), 1); }, "No space left on device"},
      {"closed", [] { return close(1); }, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_in_child("", [&] {
      if (c.prepare() < 0) return 99;
      return kFront.put(text, "the help");
    });
    EXPECT_EQ(r.status, kExitWriteError);
    EXPECT_EQ(r.err, std::string("tabfit-x: cannot write the help: ") + c.reason + "\n");
  }
}

TEST(Frontend, TheGuardTurnsAnExceptionIntoOneLineAndStatus2) {
  const struct {
    const char* name;
    int (*run)();
    int status;
    const char* err;
  } cases[] = {
      {"a status", [] { return 1; }, 1, ""},
      {"out of memory", []() -> int { throw std::bad_alloc(); }, kExitInputError,
       "tabfit-x: out of memory\n"},
      {"another exception", []() -> int { throw std::runtime_error("it broke\x07 here"); },
       kExitInputError, "tabfit-x: it broke\\x07 here\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_in_child("", [&] { return kFront.guard(c.run); });
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace tabfit::testing
