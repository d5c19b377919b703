// The face of a table's extended fit against what is known of it: no face
// for a table whose zeros leave the estimate finite; the cells of a zero
// margin; the zeros a saturated model cannot fit; and a face that no zero
// margin shows (the 2 x 2 x 2 table with zeros at opposite corners under no
// three-way interaction), which a rule on margins alone misses. And where the
// parameters that the other cells do not identify run to.
#include "fit/face.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/dummy_job.h"

namespace tabfit::fit {
namespace {

struct Case {
  const char* name;
  std::vector<int> levels;
  std::vector<std::vector<int>> terms;
  std::vector<double> counts;
  std::vector<int> face;  // the cells on it, from 0
};

std::vector<int> face_cells(const Face& f) {
  std::vector<int> cells;
  for (std::size_t i = 0; i < f.zero.size(); ++i) {
    if (f.zero[i]) cells.push_back(static_cast<int>(i));
  }
  return cells;
}

// 2 x 3 x 3 with the A x B margin zero at (2, 3): its three cells, 15 to 17.
const std::vector<double> kZeroMargin = {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0};

TEST(Face, IsTheCellsTheModelCannotReach) {
  const std::vector<std::vector<int>> no3 = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};
  const Case cases[] = {
      {"no zeros", {2, 3}, {{0}, {1}}, {4, 1, 7, 2, 5, 3}, {}},
      {"a zero, independence", {2, 2}, {{0}, {1}}, {0, 5, 3, 7}, {}},
      {"a zero, saturated", {2, 2}, {{0}, {1}, {0, 1}}, {0, 5, 3, 7}, {0}},
      {"a zero row, independence", {3, 3}, {{0}, {1}}, {4, 1, 7, 2, 5, 3, 0, 0, 0}, {6, 7, 8}},
      {"zeros in a row, one short of it", {3, 3}, {{0}, {1}}, {4, 1, 7, 2, 5, 3, 0, 0, 2}, {}},
      {"a zero margin, no three-way", {2, 3, 3}, no3, kZeroMargin, {15, 16, 17}},
      {"opposite corners, no three-way", {2, 2, 2}, no3, {0, 3, 2, 4, 5, 1, 3, 0}, {0, 7}},
      {"opposite corners, main effects", {2, 2, 2}, {{0}, {1}, {2}}, {0, 3, 2, 4, 5, 1, 3, 0}, {}},
      {"every cell zero but one, saturated", {2, 2}, {{0}, {1}, {0, 1}}, {0, 0, 0, 4}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows(c.levels, c.terms));
    for (int threads : {1, 3}) {
      const Face f = find_face(x, c.counts.data(), {}, threads);
      EXPECT_TRUE(f.solved) << c.name;
      EXPECT_EQ(face_cells(f), c.face) << c.name;
      EXPECT_EQ(f.cells, c.face.size()) << c.name;
    }
  }
}

// A column the builder would have left out (a copy of another) changes
// nothing when it is marked dependent.
TEST(Face, TakesOnlyTheIndependentColumns) {
  std::vector<std::vector<double>> rows = testing::dummy_rows({2, 2}, {{0}, {1}, {0, 1}});
  for (auto& r : rows) r.push_back(r[1]);
  const SparseDesign x = SparseDesign::from_rows(rows);
  const std::vector<double> y = {0, 5, 3, 7};
  const std::vector<char> independent = {1, 1, 1, 1, 0};
  EXPECT_EQ(face_cells(find_face(x, y.data(), independent)), std::vector<int>({0}));
}

// Along the directions of the face the parameters it involves run to
// infinity; treatment coding makes the signs plain. A zero margin A x B at
// (2, 3) drives A=2:B=3 alone to -inf. Zeros at opposite corners of a
// 2 x 2 x 2 table: the one direction lowers cells (1,1,1) and (2,2,2) and
// leaves the rest, so the constant (cell (1,1,1)'s log) goes to -inf, the
// main effects to +inf, the two-way terms to -inf.
TEST(Face, DirectionsOfTheParametersItDoesNotIdentify) {
  const std::vector<std::vector<int>> no3 = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};
  {
    const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 3, 3}, no3));
    const Face f = find_face(x, kZeroMargin.data(), {});
    // the columns: constant, A2, B2, B3, C2, C3, A2:B2, A2:B3, ...
    const std::vector<signed char> d = runaway_directions(x, f.zero, {}, {7, 0, 6});
    EXPECT_EQ(d, std::vector<signed char>({-1, 0, 0}));
  }
  {
    const std::vector<double> y = {0, 3, 2, 4, 5, 1, 3, 0};
    const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 2, 2}, no3));
    const Face f = find_face(x, y.data(), {});
    const std::vector<signed char> d = runaway_directions(x, f.zero, {}, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(d, std::vector<signed char>({-1, 1, 1, 1, -1, -1, -1}));
  }
  {
    // two zeros of a saturated 2 x 2 table: the face has two directions, and
    // the constant (cell (1,1)) runs to -inf on both, while B=2, the log odds
    // of cell (1,2) on (1,1), goes up on one and down on the other
    const std::vector<double> y = {0, 0, 3, 4};
    const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 2}, {{0}, {1}, {0, 1}}));
    const Face f = find_face(x, y.data(), {});
    ASSERT_EQ(face_cells(f), std::vector<int>({0, 1}));
    const std::vector<signed char> d = runaway_directions(x, f.zero, {}, {0, 2});
    EXPECT_EQ(d, std::vector<signed char>({-1, 0}));
  }
}

// Groups of zero counts whose indicator the design spans are on the face:
// the A x B margin at (2, 3) of the 2 x 3 x 3 table; the two opposite corners
// of the 2 x 2 x 2 table under no three-way interaction (their indicator is
// orthogonal to the three-way contrast), but not one corner alone, nor a
// group with a count in it.
TEST(Face, ZeroGroupsTheDesignSpans) {
  const std::vector<std::vector<int>> no3 = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};
  const SparseDesign margin = SparseDesign::from_rows(testing::dummy_rows({2, 3, 3}, no3));
  std::vector<char> want(18, 0);
  want[15] = want[16] = want[17] = 1;
  EXPECT_EQ(zero_groups_on_face(margin, kZeroMargin.data(), {}, {{15, 16, 17}, {3, 4, 5}}), want);

  const SparseDesign corners = SparseDesign::from_rows(testing::dummy_rows({2, 2, 2}, no3));
  const std::vector<double> y = {0, 3, 2, 4, 5, 1, 3, 0};
  EXPECT_EQ(zero_groups_on_face(corners, y.data(), {}, {{0, 7}}),
            std::vector<char>({1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(zero_groups_on_face(corners, y.data(), {}, {{0}, {7}, {0, 1}}).empty());
}

// The program is made for at most kFaceCells cells: a cell of its own column
// with a zero count is the face of a design of the constant and that column;
// one cell more than the bound and the face is not sought.
TEST(Face, NotSoughtBeyondItsBound) {
  for (const std::size_t n : {kFaceCells, kFaceCells + 1}) {
    SparseDesign x(2);
    std::vector<double> y(n, 3.0);
    y[0] = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      x.add(0, 1);
      if (i == 0) x.add(1, 1);
      x.end_row();
    }
    const Face f = find_face(x, y.data(), {});
    const bool beyond = n > kFaceCells;
    EXPECT_EQ(f.solved, !beyond) << n;
    EXPECT_EQ(f.too_large, beyond) << n;
    EXPECT_EQ(f.cells, beyond ? 0u : 1u) << n;
  }
}

}  // namespace
}  // namespace tabfit::fit
