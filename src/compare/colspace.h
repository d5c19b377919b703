// The column spaces of designs over the same cells: rank, and whether one
// space lies inside another (one model nested in another), by Gram-Schmidt
// orthogonalization, done twice for each column. A column counts as lying in
// a space when what is left of it after projection has a norm at most
// kSpaceTol times its own.
#ifndef TABFIT_COMPARE_COLSPACE_H
#define TABFIT_COMPARE_COLSPACE_H

#include <vector>

namespace tabfit::compare {

constexpr double kSpaceTol = 1e-9;

using Rows = std::vector<std::vector<int>>;  // a row per cell, a value per column

// The number of columns independent of the ones before them.
int column_rank(const Rows& design);

// Whether every column of inner lies in the column space of outer; both have
// a row for each of the same cells.
bool space_within(const Rows& inner, const Rows& outer);

}  // namespace tabfit::compare

#endif
