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

// How the usage errors of tabfit's own words end.
constexpr char kSeeUsage[] = " (tabfit --help tells the usage)";

// The line for the first argument that no option took: an unknown option in
// the wording of every command (core/optionerror.h), or a second file; empty
// when there is none.
std::string extra_error(const CLI::App& app) {
  const std::vector<std::string> extra = app.remaining();
  if (extra.empty()) return "";
  const std::string& a = extra.front();
  if (names_option(a)) return unknown_option(a, option_names(app));
  return "a second FILE " + quoted(a) + ": one script a run" + kSeeUsage;
}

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
  const auto refuse = [&c](const std::string& line) {
    c.kind = Command::error;
    c.message = line;
    return c;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // an unknown option first: it may be the misspelt name of one CLI11 finds amiss
    const std::string extra = extra_error(app);
    return refuse(extra.empty() ? option_error(e.what()) + kSeeUsage : extra);
  }
  if (const std::string extra = extra_error(app); !extra.empty()) return refuse(extra);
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
    return refuse("--format " + tabfit::quoted(format) + ": expected " + choices + kSeeUsage);
  }
  if (help) {
    c.kind = Command::help;
  } else if (show_version) {
    c.kind = Command::version;
  }
  return c;
}

std::string usage() { return kUsage; }

std::string version() { return version_line("tabfit"); }

}  // namespace tabfit::driver
