// A mosaic display of the observed table as SVG: the first factor splits the
// width, the second each column's height, further factors alternate the same
// way; each tile's area is proportional to its count, its colour the
// adjusted residual of the model (two shades of blue above, two of red below,
// at |r| > 2 and > 4). A zero count is a line across its place, a cell left
// out a dashed outline; factor and level names on the axes, and a legend.
#ifndef TABFIT_COMPARE_MOSAIC_H
#define TABFIT_COMPARE_MOSAIC_H

#include <string>

#include "compare/model.h"

namespace tabfit::compare {

std::string mosaic_svg(const Model& m);

}  // namespace tabfit::compare

#endif
