// What tabfit-design adds beside tabfit's limits must be what tabfit's reader
// takes: the columns of a statement line and the length of a word.
#include "design/limits.h"

#include <gtest/gtest.h>

#include "input/words.h"

namespace {

TEST(DesignLimits, StatementLinesAreReadAsTabfitReadsThem) {
  EXPECT_EQ(tabfit::design::kStatementColumns, tabfit::input::kWordColumns);
  EXPECT_EQ(tabfit::design::kWordLength, tabfit::input::kWordLength);
}

}  // namespace
