// The linear programs' wrapper: a small program's optimum and further
// objectives from its basis, against the solution by hand; and GLPK's end
// for want of storage, which would abort, turned into std::bad_alloc with
// GLPK's storage freed, so that the next program is solved as ever.
#include "fit/lp.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <limits>
#include <new>

namespace tabfit::fit {
namespace {

// maximize x + y subject to x - 2 y <= 0 and y - 1 <= 0 written with a
// variable z fixed at 1 (the program's right-hand sides are 0): y <= z,
// x <= 2 y; x, y >= 0, z in [1, 1]. Optimum x = 2, y = 1: 3.
LinearProgram small() {
  const double inf = std::numeric_limits<double>::infinity();
  LinearProgram lp;
  lp.at_most = {1, 1};
  lp.lower = {0.0, 0.0, 1.0};
  lp.upper = {inf, inf, 1.0};
  lp.objective = {1.0, 1.0, 0.0};
  lp.add(0, 0, 1.0);
  lp.add(0, 1, -2.0);
  lp.add(1, 1, 1.0);
  lp.add(1, 2, -1.0);
  return lp;
}

TEST(Lp, OptimumAndFurtherObjectives) {
  for (bool exact : {false, true}) {
    const std::vector<LpSolution> s = solve_lp(small(), exact, {{0, -1.0}, {1, 1.0}});
    ASSERT_EQ(s.size(), 3u);
    ASSERT_TRUE(s[0].solved);
    EXPECT_NEAR(s[0].objective, 3.0, 1e-12);
    EXPECT_NEAR(s[0].values[0], 2.0, 1e-12);
    EXPECT_NEAR(s[0].values[1], 1.0, 1e-12);
    EXPECT_NEAR(s[1].objective, 0.0, 1e-12);  // max -x: x = 0
    EXPECT_NEAR(s[2].objective, 1.0, 1e-12);  // max y: 1
  }
}

TEST(Lp, StorageThatCannotBeHadIsBadAlloc) {
  LinearProgram big;
  const int n = 200000;
  big.at_most.assign(n, 1);
  big.lower.assign(n, 0.0);
  big.upper.assign(n, 1.0);
  big.objective.assign(n, 1.0);
  for (int i = 0; i < n; ++i) big.add(i, i, 1.0);
  glp_mem_limit(1);  // a megabyte: the program's storage cannot be had
  EXPECT_THROW(solve_lp(big, false), std::bad_alloc);
  const std::vector<LpSolution> s = solve_lp(small(), true);
  EXPECT_TRUE(s[0].solved);
  EXPECT_NEAR(s[0].objective, 3.0, 1e-12);
}

}  // namespace
}  // namespace tabfit::fit
