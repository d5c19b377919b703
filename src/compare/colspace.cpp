/*
 * Tests nesting by setting inner's columns after outer's and counting which of them are dependent.
 */
#include "compare/colspace.h"

#include "core/rank.h"

namespace tabfit::compare {

bool space_within(const SparseDesign& inner, const SparseDesign& outer, int threads) {
  if (inner.rows() != outer.rows()) return false;
  const std::vector<int> dependent = dependent_columns(outer.beside(inner), threads);
  int of_inner = 0;
  // With 3 outer and 2 inner columns, dependent {2, 3, 4} counts 2: nested.
  for (int k : dependent) of_inner += k >= outer.columns() ? 1 : 0;
  return of_inner == inner.columns();
}

}  // namespace tabfit::compare
