// The command line of tabfit-design, parsed by CLI11.
#ifndef TABFIT_DESIGN_OPTIONS_H
#define TABFIT_DESIGN_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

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
  bool absent_zero = false;                // --absent zero
  std::vector<std::string> sum_over;       // --sum-over COLUMN
};

enum class Parsed { run, help, error };

// Parses the command line. On error, message is the one line to print; on
// help, it is the help text.
Parsed parse_options(int argc, const char* const* argv, Options& options, std::string& message);

}  // namespace tabfit::design

#endif
