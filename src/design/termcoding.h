// How each part of each term is coded, as R's model.matrix decides it: a part
// is coded by contrasts (every level but the reference) when the term without
// it lies in a term before it (or is the constant), and by indicators of all
// its levels otherwise, so that the model does not depend on the reference
// level. "Lies in" allows for what a part stands for: lin(F) and a single
// level of F lie in F, and symm(A,B), diag(A,B) and same(A,B) in A:B.
//
// symm(A,B) coded by contrasts has two forms: given the margins of A and B
// (the term without it crossed with A and with B, or with same(A,B), before
// it), the pairs of levels other than the reference, the symmetric part of
// the interaction; otherwise every unordered pair of levels but the
// reference level's own, a factor of the pairs (so symm(A,B) alone is the
// symmetry model).
#ifndef TABFIT_DESIGN_TERMCODING_H
#define TABFIT_DESIGN_TERMCODING_H

#include <vector>

#include "design/element.h"
#include "design/formula.h"

namespace tabfit::design {

// The mode of each part of each term, in the terms' order (which is the
// order in which the model's columns are made: lower orders first).
std::vector<std::vector<Mode>> part_modes(const std::vector<Term>& terms);

}  // namespace tabfit::design

#endif
