/*
 * Turns the command line into an exit status: program calls run under front.guard, and run answers
 * help, version or a bad command line at once, or else opens the script and hands it to runjob
 * with the chosen format.
 */
#include "driver/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/frontend.h"
#include "core/quote.h"
#include "core/status.h"
#include "driver/cmdline.h"

namespace tabfit::driver {

namespace {

const Frontend front("tabfit");

int run(int argc, char** argv, JobData& job, Workspace& work, Clock clock) {
  const Command command = parse_command(argc, argv);
  switch (command.kind) {
    case Command::help:
      return front.put(usage(), "the help");
    case Command::version:
      return front.put(version(), "the version");
    case Command::error:
      return front.fail(command.message);
    case Command::run:
      break;
  }
  RunOptions options;
  // No file name, or "-", leaves input_fd at its default 0, standard input.
  if (!command.file.empty() && command.file != "-") {
    options.input_fd = open(command.file.c_str(), O_RDONLY);
    if (options.input_fd < 0) {
      // Saved at once, because building the message may change errno before strerror reads it.
      const int error = errno;
      return front.fail("cannot open " + quoted(command.file) + ": " + std::strerror(error));
    }
  } else if (isatty(0) == 1) {
    front.say("reading the job script from standard input; Ctrl-D ends it");
  }
  // A document in place of the report: the run writes no record, and the
  // document goes to standard output.
  options.format = command.format;
  return runjob(job, work, clock, options);
}

}  // namespace

int program(int argc, char** argv, JobData& job, Workspace& work, Clock clock) {
  return front.guard([&] { return run(argc, argv, job, work, clock); });
}

}  // namespace tabfit::driver
