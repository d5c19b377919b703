// The command line: tabfit [--format=report|json] [FILE], tabfit --help,
// tabfit --version.
//   parse_command: what the arguments ask for; Command::error with the
//   line (without the program's name, with where the usage is told) for a
//   usage error.
//   usage: the text of --help.
#ifndef TABFIT_DRIVER_CMDLINE_H
#define TABFIT_DRIVER_CMDLINE_H

#include <string>

#include "driver/document.h"

namespace tabfit::driver {

struct Command {
  enum Kind { run, help, version, error } kind = run;
  std::string file;                // run: the script's file; empty or "-" for standard input
  Format format = Format::report;  // run: the report, or a document in place of it
  std::string message;             // error: what is wrong
};

Command parse_command(int argc, const char* const* argv);

std::string usage();

// The version line of --version.
std::string version();

}  // namespace tabfit::driver

#endif
