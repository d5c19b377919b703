#include "driver/cmdline.h"

#include <CLI/CLI.hpp>

#include "core/optionerror.h"
#include "core/quote.h"
#include "core/version.h"

namespace tabfit::driver {

namespace {

constexpr char kUsage[] =
    "Usage: tabfit [--format=report|json] [FILE]\n"
    "       tabfit --help | --version\n"
    "\n"
    "Fits the log-linear model of the job script in FILE (standard input when FILE\n"
    "is - or not given) and writes the report on standard output; with\n"
    "--format=json, the results as one JSON document instead.\n"
    "\n"
    "Exit status:\n"
    "  0  the job did all the script asked\n"
    "  1  the report says the job could not be completed (a refused statement, a\n"
    "     missing or repeated matrix, a fit fault, a stop, a bootstrap not run)\n"
    "  2  the script or the command line could not be used\n"
    "  3  the report could not be written\n"
    "Every status but 0 comes with one line on standard error saying why.\n"
    "\n"
    "The statement language and the report: man tabfit.\n";

}  // namespace

Command parse_command(int argc, const char* const* argv) {
  Command c;
  CLI::App app{"tabfit", "tabfit"};
  app.set_help_flag();  // help and version are answered here, not by CLI11's texts
  bool help = false;
  bool show_version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", show_version);
  std::string format = "report";
  app.add_option("--format", format);
  app.add_option("FILE", c.file);
  app.allow_extras(true);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    c.kind = Command::error;
    c.message = option_error(e.what());
    return c;
  }
  const std::vector<std::string>& names = format_names();
  bool known = false;
  std::string choices;
  for (std::size_t f = 0; f < names.size(); ++f) {
    if (names[f] == format) {
      c.format = static_cast<Format>(f);
      known = true;
    }
    choices += (f == 0 ? "" : f + 1 == names.size() ? " or " : ", ") + names[f];
  }
  if (!known) {
    c.kind = Command::error;
    c.message = "--format " + tabfit::quoted(format) + ": expected " + choices;
    return c;
  }
  const std::vector<std::string> extra = app.remaining();
  if (!extra.empty()) {
    c.kind = Command::error;
    const std::string& a = extra.front();
    c.message = a.size() > 1 && a[0] == '-' ? "unknown option " + quoted(a)
                                            : "a second FILE " + quoted(a) + ": one script a run";
    return c;
  }
  if (help) {
    c.kind = Command::help;
  } else if (show_version) {
    c.kind = Command::version;
  }
  return c;
}

std::string usage() { return kUsage; }

std::string version() { return std::string("tabfit ") + kVersion + "\n"; }

}  // namespace tabfit::driver
