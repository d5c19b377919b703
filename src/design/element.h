// The parts a term of the formula is a product of. A plain factor is coded by
// its levels (a column for each level but the reference); the others are
// written as functions in the formula:
//   lin(F)     one column, the factor's scores (1, 2, 3, ... unless given);
//   symm(A,B)  a column for each unordered pair of levels of two factors with
//              the same levels, both levels other than the reference: the
//              symmetric part of the A:B interaction;
//   diag(A,B)  a column for each level, 1 in the cell on the diagonal;
//   same(A,B)  a column for each level but the reference, counting how many
//              of the two factors have that level (homologous main effects);
//   a single level of a factor (the patterns of partly classified counts),
//              one column, 1 in the cells of that level.
// A term stays a list of ints: a plain factor is its index, any other part
// an int that encodes its kind and factors (encode_element).
#ifndef TABFIT_DESIGN_ELEMENT_H
#define TABFIT_DESIGN_ELEMENT_H

#include <string>
#include <vector>

#include "design/cells.h"
#include "design/factors.h"

namespace tabfit::design {

enum class Kind { factor = 0, lin, symm, diag, same, level };

struct Element {
  Kind kind = Kind::factor;
  int f = 0;  // the factor
  int g = 0;  // the second factor (symm, diag, same) or the level (level)
};

constexpr int kMaxElementFactors = 1 << 12;  // factor indices an element can hold
constexpr int kMaxElementLevels = 1 << 16;   // levels a level element can name

int encode_element(const Element& e);
Element decode_element(int code);

// How a part of a term is coded (design/termcoding.h decides it):
//   contrasts   every level but the reference (diag: every level, the cells
//               off the diagonal the reference; symm: the pairs of levels
//               other than the reference, given the margins of both
//               factors), under dummy or effect coding;
//   pairs       symm alone: every unordered pair of levels but the
//               reference level's own, a factor of the pairs;
//   indicators  every level, 1 in its cells and 0 elsewhere (diag: and the
//               cells off the diagonal; symm: every unordered pair).
// lin and a single level have one column whatever the mode.
enum class Mode : char { contrasts, pairs, indicators };

// The column codes of a part: a level index (factor, diag, same; K, the
// number of levels, for diag's cells off the diagonal), i*K+j for the pair
// of levels i <= j of symm, 0 for lin and level. reference: the reference
// level of each factor.
std::vector<int> element_columns(const Element& e, Mode mode, const std::vector<Factor>& factors,
                                 const std::vector<int>& reference);

// The number element_columns gives.
long element_column_count(const Element& e, Mode mode, const std::vector<Factor>& factors);

// The value of a part's column in a cell; effect: effect coding.
double element_value(const Element& e, Mode mode, int column, const Cell& cell,
                     const std::vector<Factor>& factors, bool effect,
                     const std::vector<int>& reference);

// "A", "lin(A)", "symm(A,B)", "pattern[A]".
std::string element_name(const Element& e, const std::vector<Factor>& factors);

// The levels a column of a part stands for: "a2" (a factor, diag, same),
// "." (diag's cells off the diagonal), "a2,a3" (symm), "" (lin, a single
// level).
std::string element_level(const Element& e, int column, const std::vector<Factor>& factors);

// A column of a part for the comments: "A=a2", "lin(A)", "symm(A,B)=a2,a3".
std::string element_column_name(const Element& e, int column, const std::vector<Factor>& factors);

// A column of a part for a label: a leading part (a factor's initial, "S" for
// symm, "D" for diag, nothing for same) and the rest (the level names);
// whole is the unshortened text.
struct LabelPart {
  std::string first, rest;
};
LabelPart element_label(const Element& e, int column, const std::vector<Factor>& factors);

// The scores of a factor: as given, or 1, 2, 3, ...
double factor_score(const Factor& f, int level);

// The part with every lin(F) read as F: what covers it in the hierarchy.
int widened_element(int code);

}  // namespace tabfit::design

#endif
