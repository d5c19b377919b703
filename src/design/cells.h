// The cells of the table in the order of the job: every combination of the
// factors' levels, the last factor varying fastest, without the cells left out
// as structural zeros (--omit, --omit-diagonal).
#ifndef TABFIT_DESIGN_CELLS_H
#define TABFIT_DESIGN_CELLS_H

#include <string>
#include <vector>

#include "design/factors.h"
#include "design/limits.h"

namespace tabfit::design {

using Cell = std::vector<int>;  // a level index per factor

// A rule that leaves cells out: the cells with all the given levels (omit), or
// the cells in which two factors have the same level name (diagonal).
struct Omission {
  std::string text;                        // as given, for the comments
  std::vector<std::pair<int, int>> fixed;  // factor, level: --omit
  int first = -1, second = -1;             // the two factors of --omit-diagonal
  bool covers(const Cell& cell, const std::vector<Factor>& factors) const;
};

// --omit 'hair=Black,eye=Blue'. Throws DesignError for an unknown factor or level.
Omission parse_omit(const std::string& decl, const std::vector<Factor>& factors);

// --omit-diagonal hair,eye: two factors with the same level names.
Omission parse_omit_diagonal(const std::string& decl, const std::vector<Factor>& factors);

// The number of cells of the complete table, saturating at a value above
// every limit.
long complete_cells(const std::vector<Factor>& factors);

// Throws DesignError when the complete table has more than kMaxTableCells
// cells: "the table has more than 100000 cells (2 x 3 x ...)", prefixed by where.
void check_table_cells(const std::vector<Factor>& factors, const std::string& where = "",
                       const Sizes& sizes = {});

// The numbers of levels, "2 x 3 x 4", for messages.
std::string level_counts(const std::vector<Factor>& factors);

struct CellOrder {
  std::vector<Cell> kept;     // the cells of the job, in order
  std::vector<Cell> omitted;  // the cells left out, in the same order
};

// All cells, split by the omissions. complete_cells must be small.
CellOrder order_cells(const std::vector<Factor>& factors, const std::vector<Omission>& omissions);

}  // namespace tabfit::design

#endif
