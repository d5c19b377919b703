// The nested check: column spaces compared, not the formulas. Nested pairs
// whatever their coding or column order, pairs that are not nested, and
// equal spaces, each way round.
#include "compare/colspace.h"

#include <gtest/gtest.h>

namespace tabfit::compare {
namespace {

using Rows = std::vector<std::vector<double>>;

SparseDesign d(const Rows& rows) { return SparseDesign::from_rows(rows); }

// The 2 x 3 table, cells (a, b) with b fastest: the constant, A's and B's
// dummy columns, the interaction, and effect-coded A + B.
const Rows kMain = {{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1},
                    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 1}};
const Rows kSaturated = {{1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {1, 0, 0, 1, 0, 0},
                         {1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0}, {1, 1, 0, 1, 0, 1}};
const Rows kEffectMain = {{1, 1, 1, 0},  {1, 1, 0, 1},  {1, 1, -1, -1},
                          {1, -1, 1, 0}, {1, -1, 0, 1}, {1, -1, -1, -1}};
const Rows kOnlyA = {{1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}};
const Rows kOnlyB = {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}};
// A and one interaction column alone, which B's columns do not span.
const Rows kAWithCell = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 0}};

TEST(ColumnSpace, Nesting) {
  const struct {
    const Rows* inner;
    const Rows* outer;
    bool within;
  } cases[] = {
      {&kOnlyA, &kMain, true},          {&kMain, &kOnlyA, false},
      {&kMain, &kSaturated, true},      {&kSaturated, &kMain, false},
      {&kEffectMain, &kMain, true},     {&kMain, &kEffectMain, true},  // the same space
      {&kOnlyA, &kOnlyB, false},        {&kOnlyB, &kOnlyA, false},
      {&kAWithCell, &kMain, false},     {&kMain, &kAWithCell, false},
      {&kAWithCell, &kSaturated, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(space_within(d(*c.inner), d(*c.outer)), c.within)
        << c.inner->at(0).size() << " columns in " << c.outer->at(0).size();
  }
}

TEST(ColumnSpace, DifferentCellsAreNotNested) {
  Rows fewer(kOnlyA.begin(), kOnlyA.end() - 1);
  EXPECT_FALSE(space_within(d(fewer), d(kMain)));
}

}  // namespace
}  // namespace tabfit::compare
