// tabfit: log-linear models of complete and incomplete contingency tables.
// The script comes from FILE or standard input, the report goes to standard
// output.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/jobdata.h"
#include "core/quote.h"
#include "core/status.h"
#include "driver/cmdline.h"
#include "driver/runjob.h"
#include "driver/workspace.h"

namespace {

long long system_clock() { return static_cast<long long>(std::time(nullptr)); }

// The one job record and the one workspace; static, since together they hold
// several megabytes (the bootstrap's storage, the scoring matrices).
tabfit::JobData job;
tabfit::driver::Workspace work;

}  // namespace

int main(int argc, char** argv) {
  using tabfit::driver::Command;
  const Command command = tabfit::driver::parse_command(argc, argv);
  switch (command.kind) {
    case Command::help:
      std::fputs(tabfit::driver::usage().c_str(), stdout);
      return std::fflush(stdout) == 0 ? tabfit::kExitDone : tabfit::kExitWriteError;
    case Command::version:
      std::fputs(tabfit::driver::version().c_str(), stdout);
      return std::fflush(stdout) == 0 ? tabfit::kExitDone : tabfit::kExitWriteError;
    case Command::error:
      std::fprintf(stderr, "tabfit: %s (tabfit --help tells the usage)\n", command.message.c_str());
      return tabfit::kExitInputError;
    case Command::run:
      break;
  }
  int fd = 0;
  if (!command.file.empty() && command.file != "-") {
    fd = open(command.file.c_str(), O_RDONLY);
    if (fd < 0) {
      std::fprintf(stderr, "tabfit: cannot open %s: %s\n", tabfit::quoted(command.file).c_str(),
                   std::strerror(errno));
      return tabfit::kExitInputError;
    }
  } else if (isatty(0) == 1) {
    std::fputs("tabfit: reading the job script from standard input; Ctrl-D ends it\n", stderr);
  }
  return tabfit::driver::runjob(job, work, system_clock, fd);
}
