#include "driver/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/quote.h"
#include "core/status.h"
#include "driver/cmdline.h"

namespace tabfit::driver {

namespace {

// The help or the version on standard output; status 3, with the reason, when
// it cannot be written.
int put_text(const std::string& text, const char* what) {
  errno = 0;
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return kExitDone;
  std::fprintf(stderr, "tabfit: cannot write %s: %s\n", what,
               std::strerror(errno != 0 ? errno : EIO));
  return kExitWriteError;
}

}  // namespace

int program(int argc, char** argv, JobData& job, Workspace& work, Clock clock) {
  const Command command = parse_command(argc, argv);
  switch (command.kind) {
    case Command::help:
      return put_text(usage(), "the help");
    case Command::version:
      return put_text(version(), "the version");
    case Command::error:
      std::fprintf(stderr, "tabfit: %s\n", printable(command.message).c_str());
      return kExitInputError;
    case Command::run:
      break;
  }
  RunOptions options;
  if (!command.file.empty() && command.file != "-") {
    options.input_fd = open(command.file.c_str(), O_RDONLY);
    if (options.input_fd < 0) {
      std::fprintf(stderr, "tabfit: cannot open %s: %s\n", quoted(command.file).c_str(),
                   std::strerror(errno));
      return kExitInputError;
    }
  } else if (isatty(0) == 1) {
    std::fputs("tabfit: reading the job script from standard input; Ctrl-D ends it\n", stderr);
  }
  if (command.format != Format::report) {
    // The report's records go nowhere; the document goes to standard output.
    options.format = command.format;
    options.document_fd = dup(1);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (options.document_fd < 0 || nowhere < 0 || dup2(nowhere, 1) < 0) {
      std::fprintf(stderr, "tabfit: cannot write the document: %s\n", std::strerror(errno));
      return kExitWriteError;
    }
    close(nowhere);
  }
  return runjob(job, work, clock, options);
}

}  // namespace tabfit::driver
