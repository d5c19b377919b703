// The labels of the design's columns, at most 10 characters each (tabfit's
// word), with no blanks, and all different:
//   - the constant is "mean";
//   - otherwise factor name and level name, the parts of an interaction
//     joined by ':' ("eyeGreen", "hairRed:eyeBlue"), blanks left out;
//   - if that is longer than 10, each part is the factor's first character and
//     as many of the level's first characters as fit, the same number for
//     every part ("hBl:eBr"; without the ':' when even one each does not fit);
//   - a label equal to another gets its column number, "#7", at its end
//     (cut to make room); if that still leaves two equal, every such column
//     is called by its number alone;
//   - an empty label, or a lone ':' (which tabfit reads as "more labels
//     follow"), is numbered the same way (":#3").
#ifndef TABFIT_DESIGN_LABELS_H
#define TABFIT_DESIGN_LABELS_H

#include <string>
#include <vector>

#include "design/coding.h"
#include "design/factors.h"

namespace tabfit::design {

std::vector<std::string> column_labels(const std::vector<Column>& columns,
                                       const std::vector<Factor>& factors);

// The first n bytes of text at most, not cutting a UTF-8 character.
std::string prefix(const std::string& text, std::size_t n);

}  // namespace tabfit::design

#endif
