// Coding the model's terms as columns of the design: dummy coding (a 0/1
// column for every level but the reference) or effect coding (the same
// columns, with the reference level -1 in all of them), for the parts of a
// term that design/termcoding.h codes by contrasts; indicators of every level
// for the others. An interaction's columns are the products of its factors'
// columns, its last factor's columns varying fastest.
#ifndef TABFIT_DESIGN_CODING_H
#define TABFIT_DESIGN_CODING_H

#include <string>
#include <vector>

#include "core/design.h"
#include "design/cells.h"
#include "design/element.h"
#include "design/factors.h"
#include "design/formula.h"

namespace tabfit::design {

enum class Coding { dummy, effect };

// The reference level of each factor: the first (dummy) or the last (effect)
// unless one of the --reference options (FACTOR=LEVEL) names another. Throws
// DesignError for an unknown factor or level, or a factor named twice.
std::vector<int> reference_levels(const std::vector<Factor>& factors, Coding coding,
                                  const std::vector<std::string>& options);

// A column of the design: a term and, for each of its parts, the column of
// that part it stands for (a level of a factor; see element_columns) and how
// the part is coded. The constant has an empty term.
struct Column {
  Term term;
  std::vector<int> levels;
  std::vector<Mode> modes;
};

// The number of columns model_columns gives, saturating above
// kMaxModelColumns.
long column_count(const std::vector<Term>& terms, const std::vector<Factor>& factors);

// The constant, then the columns of every term in order.
std::vector<Column> model_columns(const std::vector<Term>& terms,
                                  const std::vector<Factor>& factors,
                                  const std::vector<int>& reference);

// The value of a column in a cell: 1, 0 or -1 for factors, a product of
// scores and counts once lin, same or symm take part.
double design_value(const Column& column, const Cell& cell, const std::vector<Factor>& factors,
                    Coding coding, const std::vector<int>& reference);

// "hair=Brown:eye=Blue", or "constant".
std::string column_name(const Column& column, const std::vector<Factor>& factors);

// The design of the columns (model_columns' of the terms) over the cells: the
// value of each column in each cell as design_value gives it, built from
// the nonzero values of each part of each term, so that a cell costs its
// nonzero values, not a pass over every column. Throws DesignError as
// design_value does.
SparseDesign model_design(const std::vector<Term>& terms, const std::vector<Column>& columns,
                          const std::vector<Cell>& cells, const std::vector<Factor>& factors,
                          Coding coding, const std::vector<int>& reference, int threads = 1);

}  // namespace tabfit::design

#endif
