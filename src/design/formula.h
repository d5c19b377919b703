// The model formula: "hair*eye + sex". A name is a factor (a main effect);
// a:b is the interaction of a and b alone; a*b is a + b + a:b; + joins terms;
// parentheses group, so (a+b)*c is a + b + c + a:c + b:c. An optional
// "count ~" in front is allowed when it names the count column. The constant is
// not written: every model has it, as its first column.
#ifndef TABFIT_DESIGN_FORMULA_H
#define TABFIT_DESIGN_FORMULA_H

#include <string>
#include <vector>

#include "design/factors.h"

namespace tabfit::design {

// A term: the factors of an interaction (one for a main effect), by index, in
// the order in which they are first written.
using Term = std::vector<int>;

// The terms of the formula, each once, lower orders before higher ones and
// otherwise in order of appearance. count_name: the name a left-hand side may
// give (empty: none is allowed). Throws DesignError naming the place of a
// syntax error or the undeclared factor.
std::vector<Term> parse_formula(const std::string& formula, const std::vector<Factor>& factors,
                                const std::string& count_name);

// The terms below a term of the model that the model lacks, one message per
// term that misses some: "hair:eye without eye". Empty for a hierarchical model.
std::vector<std::string> hierarchy_gaps(const std::vector<Term>& terms,
                                        const std::vector<Factor>& factors);

// "hair:eye", or "mean" for the empty term.
std::string term_name(const Term& term, const std::vector<Factor>& factors);

}  // namespace tabfit::design

#endif
