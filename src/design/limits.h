// The sizes tabfit accepts, as tabfit-design checks them before it writes a
// job: tabfit's own limits (core/limits.h, constants alone, nothing linked),
// under the names of the design, and what tabfit-design adds beside them.
#ifndef TABFIT_DESIGN_LIMITS_H
#define TABFIT_DESIGN_LIMITS_H

#include "core/limits.h"

namespace tabfit::design {

constexpr int kMaxCells = tabfit::kMaxCells;  // rows of the design, counts of the data statement
constexpr int kMaxParameters = tabfit::kMaxParams;  // columns of the design
constexpr int kMaxCollapsed = IMAX;                 // cells of the collapsed table
constexpr int kMaxBoot = BOOTMAX;                   // bootstrap samples
constexpr int kWordLength = LABELLEN;               // a word of a statement line, a label
// Columns when tabfit computes starting values: its triangle is sized by the
// parameters, so every design tabfit accepts.
constexpr int kMaxStartedParameters = tabfit::kMaxParams;
constexpr long kMaxTableCells = 100000;     // cells of the complete table, before leaving any out
constexpr long kMaxModelColumns = 10000;    // columns before dependent ones are left out
constexpr int kStatementColumns = 72;       // tabfit reads the words of columns 1 to 72
constexpr long kMaxDesignValue = 1000000;   // a value of the design, a product of scores
constexpr double kMaxTotal = 2147483647.0;  // the total of the counts, a 32-bit integer

// The sizes a job may have: tabfit's, for a job script; tabfit-compare,
// which fits in process with a sparse design, sets larger ones.
struct Sizes {
  long table_cells = kMaxTableCells;                // cells of the complete table
  long cells = kMaxCells;                           // cells kept
  long parameters = kMaxParameters;                 // columns, dependent ones left out
  long started_parameters = kMaxStartedParameters;  // the same when tabfit computes start values
  const char* program = "tabfit";                   // who takes them, for the messages
};

}  // namespace tabfit::design

#endif
