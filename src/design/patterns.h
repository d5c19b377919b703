// Partly classified counts: rows of the data that leave some factors
// unclassified (an empty level, or NA). Each pattern of what a row
// classifies is a level of a factor of its own, "classified" (levels named
// by the factors classified, "A+B", "A", or "none"), the patterns with the
// most factors first. The complete table crosses that factor with the
// others; the observed cell of a pattern sums over the factors it leaves out.
// Missing at random, the model gives every pattern but the first its own
// terms with every combination of the factors it classifies.
#ifndef TABFIT_DESIGN_PATTERNS_H
#define TABFIT_DESIGN_PATTERNS_H

#include <vector>

#include "design/factors.h"
#include "design/formula.h"
#include "design/longtable.h"

namespace tabfit::design {

struct Patterns {
  Factor factor;                              // no levels: every row classifies every factor
  std::vector<std::vector<bool>> classified;  // per level, per factor of the table
};

// The patterns of the table's rows. Throws DesignError for a factor that no
// row classifies.
Patterns find_patterns(const LongTable& table);

// The level of the pattern of a cell of the table (kUnclassified entries).
int pattern_of(const Patterns& patterns, const std::vector<int>& cell);

// The terms the patterns add: pattern is the index of their factor in the
// job, offset that of the table's first factor. Throws DesignError when a
// pattern classifies more than 12 factors.
std::vector<Term> pattern_terms(const Patterns& patterns, int pattern, int offset);

}  // namespace tabfit::design

#endif
