// A mosaic display of the observed table as SVG: the first factor splits the
// width, the second each column's height, further factors alternate the same
// way; each tile's area is proportional to its count, its colour the
// adjusted residual of the model (two shades of blue above, two of red below,
// at |r| > 2 and > 4). A zero count is a line across its place, a cell left
// out a dashed outline. A cell fitted exactly (leverage 1) and one fitted as
// zero have no adjusted residual: each its own grey. The level names of
// factor k are along side k % 4 of the plot (top, left, bottom, right),
// beside the tiles on that side, abbreviated or turned to fit their extents;
// the factors of one side in rings outwards, each with its name; a legend.
// values: each tile large enough also shows its residual, to one decimal.
#ifndef TABFIT_COMPARE_MOSAIC_H
#define TABFIT_COMPARE_MOSAIC_H

#include <string>

#include "compare/model.h"

namespace tabfit::compare {

std::string mosaic_svg(const Model& m, bool values = false);

}  // namespace tabfit::compare

#endif
