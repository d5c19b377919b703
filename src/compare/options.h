// The command line of tabfit-compare: the table as tabfit-design reads it
// (data, count, factor, latent, coding, reference and omit options), the
// offset of a model of rates, the models, and what to do with their fits.
#ifndef TABFIT_COMPARE_OPTIONS_H
#define TABFIT_COMPARE_OPTIONS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design/options.h"

namespace tabfit::compare {

// The most --model options: each model keeps its design, fit and figures
// until the analysis is printed (about 200 KB even for a table of 32 cells).
constexpr int kMaxModels = 1000;
// The most classes of --classes (a model's complete table is bounded by the
// cells of a model over latent factors in any case).
constexpr int kMaxClasses = 1000;

struct Options {
  design::Options table;            // the table's options; its model is left empty
  std::vector<std::string> models;  // --model, in order
  int simulate = 0;                 // --simulate N; 0: none
  int starts = 0;                   // --starts N; 0: kDefaultStarts with --latent, else 1
  std::optional<long> seed;         // --seed S
  int threads = 0;                  // --threads T; 0: the machine's cores
  bool json = false;                // --format=json
  std::string plot;                 // --plot FILE.svg
  int plot_model = 0;               // --plot-model K (1-based); 0: the last
  bool plot_values = false;         // --plot-values: residuals written in the tiles
  std::string posterior;            // --posterior FILE.csv: the posterior classes
  // --test I,J: the pairs compared, 0-based as given, each pair once; --test
  // all: every nested pair; neither: each model with the next
  std::vector<std::pair<int, int>> tests;
  bool test_all = false;
  // --classes K,...: the number of levels of the one latent factor in each
  // model, in the order of the models; empty: --latent's for every model
  std::vector<int> classes;
};

// Parses the command line. On error, message is the one line to print; on
// help, it is the help text; on version, the version line.
design::Parsed parse_options(int argc, const char* const* argv, Options& options,
                             std::string& message);

}  // namespace tabfit::compare

#endif
