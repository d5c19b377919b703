// face: the cells that the extended maximum-likelihood fit of a log-linear
// model to a complete table fits as zero, and where the parameters that the
// other cells do not identify run to.
//
// The maximum-likelihood estimate exists when no direction d of the
// parameters lowers some cells' X d while leaving none raised among the
// zero counts and no cell of positive count changed: X d = 0 over the
// positive counts, X d <= 0 over the zero counts. Otherwise the likelihood
// rises without end along such a direction, and its supremum is reached in
// the limit, by the fit of the same model to the other cells, the cells the
// direction lowers fitted as zero (the face). The largest such set of cells
// is found by one linear program: maximize the sum of s over the zero
// counts, subject to X d = 0 over the positive counts, X d + s <= 0 over
// the zero counts, 0 <= s <= 1. Any two directions add to one that lowers
// the cells of both, and a direction can be scaled without end, so at the
// optimum s is 1 exactly on the face and 0 elsewhere. GLPK's simplex finds
// it, and GLPK's exact (rational) simplex confirms it on the design's values
// as they are. The program is made for at most kFaceCells cells: its work
// grows faster than the square of the cells (8000 cells with a face of
// 5000 take GLPK some 7 s, 20,000 cells with one of 13,000 some 110 s).
//
// Before the program, a test that needs none: when the positive counts'
// rows alone give the design its full rank, no direction leaves them
// unchanged but one that leaves every cell unchanged, and there is no face
// (a table without zeros, and most large tables of few zeros).
#ifndef TABFIT_FIT_FACE_H
#define TABFIT_FIT_FACE_H

#include <cstddef>
#include <vector>

#include "core/design.h"

namespace tabfit::fit {

constexpr std::size_t kFaceCells = 10000;

struct Face {
  std::vector<char> zero;  // each cell: on the face (empty when there is none)
  std::size_t cells = 0;   // how many are
  // false: the face was not found (cells holds the known cells alone): GLPK
  // gave up, or the program would have been of more than kFaceCells cells
  bool solved = true;
  bool too_large = false;
};

// y: a count for each row of x, none below 0; independent: x's independent
// columns (empty: all); threads: of the rank test. known: cells already known
// to be on the face, or null: then only the other rows take part, and
// independent is taken as the columns independent over them (the face of a
// table drawn from an extended fit holds that fit's face, and the rest of
// it is the face of the rows off it, for a direction of the known face
// lowers its cells as far as need be and leaves the others).
// std::bad_alloc when the storage cannot be had.
Face find_face(const Design& x, const double* y, const std::vector<char>& independent,
               int threads = 1, const std::vector<char>* known = nullptr);

// Of groups of cells (each a list of cells, from 0: the cells of one margin
// of a term of the model, say), those whose counts are all zero and whose
// indicator lies in the span of the design's columns: each is part of the
// face, for the combination of the columns that makes its indicator, taken
// with the sign reversed, lowers its cells and leaves every other cell. The
// indicator counts as in the span when the part of it outside is at most
// kGroupTol of its squared length (each group a solve with the Cholesky factor
// of X'X; the groups on up to threads threads). Returns each cell's mark
// (empty when no group is on the face). A zero margin of a term of the model
// is found so without a linear program, and the program then has only the
// other cells to take.
constexpr double kGroupTol = 1e-9;
std::vector<char> zero_groups_on_face(const Design& x, const double* y,
                                      const std::vector<char>& independent,
                                      const std::vector<std::vector<std::size_t>>& groups,
                                      int threads = 1);

// The most work of the directions' programs: columns asked for times cells.
constexpr std::size_t kDirectionWork = 2000000;

// Where each column asked for runs along the directions of the face: +1
// when every direction that lowers the face's cells and leaves the other
// cells unchanged raises it or leaves it, and some raises it; -1 the other
// way; 0 when it goes either way, or none moves it, and for every column when
// the columns asked for times the cells exceed kDirectionWork (two linear
// programs a column, each from the last one's basis).
std::vector<signed char> runaway_directions(const Design& x, const std::vector<char>& face,
                                            const std::vector<char>& independent,
                                            const std::vector<int>& asked);

}  // namespace tabfit::fit

#endif
