// The design read row by row: dense and sparse views of the same matrix give
// the same rows; a sparse design built in parts (each its own piece, values
// of 1 kept or not in each) reads as the one built whole; its columns taken
// apart and set beside another's.
#include "core/design.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabfit {
namespace {

using Rows = std::vector<std::vector<double>>;

// Rows whose values are all 1 in some stretches and not in others.
Rows rows_of(std::size_t n, int columns) {
  Rows rows;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> r(static_cast<std::size_t>(columns), 0.0);
    r[0] = 1;
    r[1 + i % static_cast<std::size_t>(columns - 1)] = (i / 7) % 3 == 0 ? -2 : 1;
    if (i % 5 == 0) r[static_cast<std::size_t>(columns) - 1] = 1;
    rows.push_back(r);
  }
  return rows;
}

Rows read_rows(const Design& d) {
  Rows rows;
  std::vector<int> col(static_cast<std::size_t>(d.widest_row()));
  std::vector<double> val(col.size());
  for (std::size_t i = 0; i < d.rows(); ++i) {
    std::vector<double> r(static_cast<std::size_t>(d.columns()), 0.0);
    const int n = d.row(i, col.data(), val.data());
    for (int j = 0; j < n; ++j) {
      EXPECT_TRUE(j == 0 || col[j] > col[j - 1]) << "row " << i;
      EXPECT_NE(val[j], 0.0);
      r[static_cast<std::size_t>(col[j])] = val[j];
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(Design, DenseAndSparseViewsGiveTheSameRows) {
  const Rows rows = rows_of(40, 6);
  std::vector<double> c(6 * 50, 0.0);  // leading dimension 50, beyond the rows
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t k = 0; k < 6; ++k) c[k * 50 + i] = rows[i][k];
  }
  EXPECT_EQ(read_rows(DenseDesign(c.data(), 40, 6, 50)), rows);
  const SparseDesign s = SparseDesign::from_rows(rows, 6);
  EXPECT_EQ(read_rows(s), rows);
  EXPECT_EQ(s.dense(), rows);
  EXPECT_EQ(s.value(3, 4), -2);
  EXPECT_EQ(s.value(3, 0), 1);
  EXPECT_EQ(s.value(3, 2), 0);
}

// Values that are not whole (decimal scores) are kept as they are, whether
// they come after values kept as whole numbers or after values all 1.
TEST(Design, ValuesNotWholeAreKeptExactly) {
  const Rows after_whole = {{1, 1, 0}, {1, -2, 0}, {1, 0, 0.1}, {1, 3, 1}};
  const Rows after_ones = {{1, 1, 0}, {0, 1, 12.333333333333334}, {1, 0, -0.5}};
  for (const Rows& rows : {after_whole, after_ones}) {
    const SparseDesign s = SparseDesign::from_rows(rows, 3);
    EXPECT_EQ(read_rows(s), rows);
    EXPECT_EQ(s.dense(), rows);
    EXPECT_EQ(s.value(2, 2), rows[2][2]);
    const SparseDesign some = s.with_columns({2});
    const SparseDesign both = some.beside(s);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(some.value(i, 0), rows[i][2]);
      EXPECT_EQ(both.dense_row(i),
                (std::vector<double>{rows[i][2], rows[i][0], rows[i][1], rows[i][2]}));
    }
  }
}

TEST(Design, BuiltInPartsReadsAsBuiltWhole) {
  const Rows rows = rows_of(103, 6);
  const SparseDesign whole = SparseDesign::from_rows(rows, 6);
  std::vector<SparseDesign> parts;
  for (std::size_t first = 0; first < rows.size(); first += 10) {
    // every part but the last of 10 rows; some of all ones, some not
    const std::size_t last = std::min(rows.size(), first + 10);
    parts.push_back(SparseDesign::from_rows(Rows(rows.begin() + static_cast<std::ptrdiff_t>(first),
                                                 rows.begin() + static_cast<std::ptrdiff_t>(last)),
                                            6));
  }
  const SparseDesign joined = SparseDesign::joined(std::move(parts), 6);
  EXPECT_EQ(joined.rows(), 103u);
  EXPECT_EQ(joined.nonzeros(), whole.nonzeros());
  EXPECT_EQ(joined.widest_row(), whole.widest_row());
  EXPECT_EQ(read_rows(joined), rows);
  EXPECT_EQ(joined.dense(), rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int k = 0; k < 6; ++k) EXPECT_EQ(joined.value(i, k), rows[i][static_cast<std::size_t>(k)]);
  }
  // columns taken apart, and set beside another design
  const SparseDesign some = joined.with_columns({0, 2, 5});
  const SparseDesign both = some.beside(joined);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<double> r = both.dense_row(i);
    EXPECT_EQ(r[0], rows[i][0]);
    EXPECT_EQ(r[1], rows[i][2]);
    EXPECT_EQ(r[2], rows[i][5]);
    EXPECT_EQ(std::vector<double>(r.begin() + 3, r.end()), rows[i]);
  }
  // no parts at all: a design of no rows
  EXPECT_EQ(SparseDesign::joined({}, 6).rows(), 0u);
}

}  // namespace
}  // namespace tabfit
