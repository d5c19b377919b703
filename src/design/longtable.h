// A long table: one CSV row per cell, a column per factor holding the cell's
// level names and one column of counts. Turns the rows into the factors
// (levels in order of first appearance unless --factor fixes them) and a count
// for each cell met.
#ifndef TABFIT_DESIGN_LONGTABLE_H
#define TABFIT_DESIGN_LONGTABLE_H

#include <map>
#include <string>
#include <vector>

#include "design/factors.h"
#include "design/limits.h"

namespace tabfit::design {

struct CellCount {
  double count = 0.0;
  int line = 0;         // the CSV line that gave it
  double offset = 0.0;  // with an offset column: the cell's, on the log scale
};

// A level left empty or written NA: the row counts cases not classified on
// that factor (partly classified counts); its index in a cell is kUnclassified.
constexpr int kUnclassified = -1;

struct LongTable {
  std::string path;
  std::string count_name;
  std::string offset_name;      // the offset column; empty: none
  bool offset_log = false;      // it holds the logs of the exposures (--offset-log)
  std::vector<Factor> factors;  // the factor columns, in their order
  std::map<std::vector<int>, CellCount> counts;  // level indices of a cell -> its count
  std::vector<std::string> notes;                // for standard error
};

// The table as read from the CSV once: every model of it is built on it.
using Table = LongTable;

// How the rows are read: sorted, the levels of each factor that --factor
// does not fix in sorted order (numerically when all are numbers), else in
// order of first appearance; sum_over, the columns whose levels are summed
// over (the table left without them); offset, the column of the exposures
// (or, offset_log, of their logs) of a model of rates, empty for none.
//   An exposure must be a positive number, its log (the offset kept) any
// finite one. The rows summed into one cell over a column of sum_over have
// the sum of their exposures, the offset of the cell the log of the sum of
// the exponentials of theirs: the cell's count is Poisson with the sum of
// the rows' means, exp(X beta) times that sum, whatever the column holds.
struct ReadRules {
  bool sorted = false;
  std::vector<std::string> sum_over;
  std::string offset;
  bool offset_log = false;
  Sizes sizes;  // the table's cells are checked against sizes.table_cells
};

// Reads the CSV file at path row by row. count_name empty: the last column
// holds the counts. declared: the --factor declarations, each of which must
// name a factor column; its levels are then the only ones allowed, in its
// order. Throws DesignError for an unknown column or level, a cell given
// twice, a count that is not a non-negative number (a NUL or any other byte
// that is not part of the number among them), an exposure that is not a
// positive number or an offset that is not a finite one (empty, NA, 0 and
// below among them), an offset column that is not there or is the count
// column, or a table of more than
// kMaxTableCells cells, as soon as the row that shows it is read, naming the
// CSV line.
// A first column without a name that holds 1, 2, 3, ... (R's write.csv writes
// the row names so) is passed over with a note.
LongTable read_long_table(const std::string& path, const std::string& count_name,
                          const std::vector<Factor>& declared, const ReadRules& rules = {});

// The same from CSV text already read (tests, the fuzz harness).
LongTable parse_long_table(const std::string& path, const std::string& text,
                           const std::string& count_name, const std::vector<Factor>& declared,
                           const ReadRules& rules = {});

// The levels in sorted order: numerically when every level is a number,
// else byte by byte.
std::vector<std::string> sorted_levels(const std::vector<std::string>& levels);

// The cell as "hair=Black, eye=Brown", for messages and comments.
std::string cell_name(const std::vector<Factor>& factors, const std::vector<int>& cell);

}  // namespace tabfit::design

#endif
