// Whether the column space of one design over the same cells lies inside
// another's (one model nested in another), by the one rank decision of the
// designs (core/rank.h): inner lies in outer when none of its columns is
// independent of outer's columns before it.
#ifndef TABFIT_COMPARE_COLSPACE_H
#define TABFIT_COMPARE_COLSPACE_H

#include "core/design.h"

namespace tabfit::compare {

// Whether every column of inner lies in the column space of outer; both have
// a row for each of the same cells (a different number of rows: false).
bool space_within(const SparseDesign& inner, const SparseDesign& outer, int threads = 1);

}  // namespace tabfit::compare

#endif
