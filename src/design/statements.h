// The statements written through from options: fit, conv, output, boot,
// seed, and the collapse statement with its odds ratio and proportion, whose
// cells are named by the levels of the collapsed table's factors.
#ifndef TABFIT_DESIGN_STATEMENTS_H
#define TABFIT_DESIGN_STATEMENTS_H

#include <string>
#include <vector>

#include "design/cells.h"
#include "design/factors.h"
#include "design/options.h"

namespace tabfit::design {

// "fit em", "conv 1e-6", "output print=1 cov", "boot 200 em", "seed 7", in
// that order. full is set when --output asks for the full table (tabfit
// prints it when the job has a cells statement). Throws DesignError.
std::vector<std::string> option_statements(const Options& options, bool& full);

struct Collapse {
  std::vector<int> factors;        // of the collapsed table, the last fastest
  std::vector<int> scatter;        // the collapsed cell (from 1) of each kept cell
  int cells = 0;                   // cells of the collapsed table
  std::vector<std::string> lines;  // collapse, oddsratio and prop statements
};

// Empty (no factors) without --collapse. Throws DesignError.
Collapse collapse_statements(const Options& options, const std::vector<Factor>& factors,
                             const std::vector<Cell>& kept);

// A list of values (design rows, counts, cells, collapse) of at most this
// many values, a job of at most 100 cells, is written plainly, each value
// right-aligned; a longer one is written compact.
constexpr std::size_t kPlainValues = 100;

// Runs of at least this many equal values are written n*v in a compact list,
// as tabfit's list-directed reads take a repeat count.
constexpr std::size_t kRunLength = 4;

// The values of one line: plainly, each right-aligned in width and one blank
// between; compact, one blank between and each run of kRunLength or more equal
// values as n*v.
std::string value_line(const std::vector<std::string>& values, std::size_t width, bool compact);

// Numbers as lines of at most 72 columns, per_line to a line at most; each
// right-aligned in the widest one's width, or compact in a list of more than
// kPlainValues values.
std::vector<std::string> number_lines(const std::vector<std::string>& values, std::size_t per_line);

}  // namespace tabfit::design

#endif
