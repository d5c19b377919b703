// Partly classified counts: rows of the data that leave some factors
// unclassified (an empty level, or NA). Each pattern of what a row
// classifies is a level of a factor of its own, "classified" (levels named
// by the factors classified, "A+B", "A", or "none"), the patterns with the
// most factors first. The complete table crosses that factor with the
// others; the observed cell of a pattern sums over the factors it leaves out.
// Every pattern but the first has one term of its own, classified[A], its
// share of the cases, and no other: the complete table's fitted counts are
// then the pattern's share times p(cell) of the formula's model, and the
// likelihood of the observed counts is a likelihood of the shares times
// that of the model's p under missing at random (each observed cell's p
// summed over the cells it is seen as). The maximum is therefore the
// model's maximum-likelihood fit under missing at random, for any patterns,
// and the EM spreads a partial count by the current p. A term of a pattern
// in a factor it classifies would tie the model's p to how the patterns
// fall, and its fit would no longer be that one.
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

// The terms the patterns add, classified[A] for each pattern but the first:
// pattern is the index of their factor in the job.
std::vector<Term> pattern_terms(const Patterns& patterns, int pattern);

}  // namespace tabfit::design

#endif
