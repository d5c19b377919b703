// The command line of tabfit-design, parsed by CLI11.
#ifndef TABFIT_DESIGN_OPTIONS_H
#define TABFIT_DESIGN_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "design/limits.h"

namespace CLI {
class App;
}

namespace tabfit::design {

struct Options {
  std::vector<std::string> command;        // the arguments as given, the program first
  std::string data;                        // --data FILE; empty: a design without data
  std::string count;                       // --count NAME; empty: the last column
  std::vector<std::string> factors;        // --factor
  std::string model;                       // --model
  std::string coding = "dummy";            // --coding dummy|effect (treatment|sum)
  std::vector<std::string> references;     // --reference FACTOR=LEVEL
  std::vector<std::string> omit;           // --omit FACTOR=LEVEL,...
  std::vector<std::string> omit_diagonal;  // --omit-diagonal FACTOR,FACTOR
  std::vector<std::string> comments;       // --comment TEXT
  std::string fit;                         // --fit em|score|hybrid[=N]
  std::string conv;                        // --conv X, as typed
  std::optional<int> boot;                 // --boot N
  bool boot_em = false;                    // --boot-em
  std::optional<long> seed;                // --seed N
  std::string output;                      // --output print=1,cov,full
  std::string collapse;                    // --collapse FACTOR,...
  std::string odds_ratio;                  // --odds-ratio CELL,CELL,CELL,CELL
  std::string prop;                        // --prop CELL,CELL
  std::vector<std::string> scores;         // --scores FACTOR=S,S,...
  std::vector<std::string> latent;         // --latent NAME:COUNT or NAME=LEVEL,...
  std::string map;                         // --map FILE
  std::string levels = "first";            // --levels first|sorted
  std::string absent;                      // --absent zero; empty: refused
  // A column of the data that the formula does not use is refused (its
  // counts would be spread evenly over it); tabfit-compare, whose formulas
  // may each use some columns, sets it false.
  bool every_column_used = true;
  std::vector<std::string> sum_over;  // --sum-over COLUMN
  // tabfit-compare's rates: the column of each cell's exposure, whose log is
  // added to the linear predictor (--offset), or of that log itself
  // (--offset-log); both empty: none.
  std::string offset;
  std::string offset_log;
  Sizes sizes;      // the sizes the job may have
  int threads = 1;  // building the design and its rank (the same job on any)
};

// The options that say what the table is, shared with tabfit-compare:
// --data, --count, --factor, --levels, --absent and --sum-over ...
void add_table_options(CLI::App& app, Options& options);
// ... and how its cells are coded and which are left out: --coding,
// --scores, --reference, --omit and --omit-diagonal.
void add_cell_options(CLI::App& app, Options& options);

// ... and the latent factors, which the data do not show: --latent.
void add_latent_option(CLI::App& app, Options& options);

// ... and the column of the exposures of a model of rates: --offset and
// --offset-log, which tabfit-compare takes and tabfit's job scripts have no
// statement for (tabfit-design refuses them, pointing to tabfit-compare).
void add_offset_options(CLI::App& app, Options& options);

// Checks the values of those options, as the words R gives them are taken
// too (treatment for dummy, sum for effect): false, with the message, for
// one that is not among the choices, or for both --offset and --offset-log.
bool check_table_options(Options& options, std::string& message);

// After a parse that allowed extras: false, with the message, when an
// argument was left that no option took (the first of them): an unknown
// option, named with the nearest of app's options (core/optionerror.h), or
// "unexpected argument 'x'; see --help".
bool check_extras(const CLI::App& app, std::string& message);

// --version, its line that of every command (core/version.h).
void add_version_flag(CLI::App& app, const std::string& program);

enum class Parsed { run, help, version, error };

// Parses the command line. On error, message is the one line to print; on
// help, it is the help text; on version, the version line.
Parsed parse_options(int argc, const char* const* argv, Options& options, std::string& message);

}  // namespace tabfit::design

#endif
