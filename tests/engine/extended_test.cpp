// The extended fit against R's glm fitted to the cells off the face on the
// columns independent there (tests/engine/extended_reference.R): deviance,
// df, P, X2 and the estimable parameters' estimates and standard errors; the
// face's cells fitted as 0 exactly; the columns the cells off the face do not
// identify; a table with no face fitted as the plain fit is; and an offset
// carried to the cells off the face.
#include "engine/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "stats/tail.h"
#include "support/dummy_job.h"

namespace tabfit::engine {
namespace {

const std::vector<std::vector<int>> kNoThreeWay = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};

ExtendedFit fitted(const SparseDesign& x, const std::vector<double>& y, int threads = 1) {
  TableProblem p;
  p.design = &x;
  p.counts = y.data();
  p.threads = threads;
  return fit_extended(p, true);
}

double se(const FitResult& f, int k) { return std::sqrt(f.covariance(k + 1, k + 1)); }

// 2 x 3 x 3, the A x B margin zero at (2, 3), no three-way interaction: the
// face is that margin's three cells, A=2:B=3 (column 7) is not estimable, and
// the rest are, with R's figures on the 15 cells off the face.
TEST(Extended, ZeroMarginIsFittedOnTheOtherCells) {
  const std::vector<double> y = {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0};
  const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 3, 3}, kNoThreeWay));
  const ExtendedFit e = fitted(x, y);
  const FitResult& f = e.fit;
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(e.face_cells, 3);
  for (int i = 15; i < 18; ++i) EXPECT_EQ(f.yfit[i], 0.0);
  EXPECT_EQ(f.rank, 13);
  EXPECT_EQ(f.df, 2);  // Bishop, Fienberg and Holland: 4 - 3 cells + 1 parameter
  EXPECT_NEAR(f.gsq, 8.8427421849032903, 1e-9);
  EXPECT_NEAR(f.xsq, 8.4609217187814938, 1e-9);
  EXPECT_NEAR(stats::chisq_upper(f.gsq, f.df), 0.012017743546052499, 1e-11);
  for (int k = 0; k < 14; ++k) EXPECT_EQ(e.estimable[k] != 0, k != 7) << k;
  EXPECT_EQ(e.direction[7], -1);
  // R's (Intercept), A2, B3, A2:C3, B3:C3
  const struct {
    int column;
    double estimate, se;
  } ref[] = {{0, 1.2632571255516163, 0.46424231145184292},
             {1, 0.23258132446466548, 0.53929959411607975},
             {3, 0.12303723556827478, 0.6822909377546722},
             {9, -0.30409964764683267, 0.60462995132174724},
             {13, -0.25346735435828954, 0.87601065736238215}};
  for (const auto& r : ref) {
    EXPECT_NEAR(f.beta[r.column], r.estimate, 1e-8) << r.column;
    EXPECT_NEAR(se(f, r.column), r.se, 1e-8) << r.column;
  }
  // the same bits on other threads
  const ExtendedFit t = fitted(x, y, 3);
  EXPECT_EQ(t.fit.beta, f.beta);
  EXPECT_EQ(t.fit.gsq, f.gsq);
}

// Zeros at opposite corners of a 2 x 2 x 2 table: no margin is zero, yet
// the estimate does not exist; the other six cells are fitted exactly (R:
// deviance 0 on 0 df), and no parameter is estimable.
TEST(Extended, FaceWithoutAZeroMargin) {
  const std::vector<double> y = {0, 3, 2, 4, 5, 1, 3, 0};
  const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 2, 2}, kNoThreeWay));
  const ExtendedFit e = fitted(x, y);
  ASSERT_TRUE(e.fit.ok());
  EXPECT_EQ(e.face_cells, 2);
  EXPECT_EQ(e.fit.df, 0);
  EXPECT_NEAR(e.fit.gsq, 0.0, 1e-9);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(e.fit.yfit[i], y[i], 1e-8) << i;
  for (char k : e.estimable) EXPECT_EQ(k, 0);
  EXPECT_EQ(e.direction, std::vector<signed char>({-1, 1, 1, 1, -1, -1, -1}));
}

// A 2 x 2 table with one zero: under independence the estimate exists (R's
// deviance 2.7947866650477682 on 1 df) and the fit is the plain one; the
// saturated model fits the other three cells exactly on 0 df, its constant
// (the zero cell's log) at -inf and the rest not estimable either, for each
// involves the constant.
TEST(Extended, OneZeroOfATwoByTwo) {
  const std::vector<double> y = {0, 5, 3, 7};
  const SparseDesign indep = SparseDesign::from_rows(testing::dummy_rows({2, 2}, {{0}, {1}}));
  const ExtendedFit a = fitted(indep, y);
  TableProblem p;
  p.design = &indep;
  p.counts = y.data();
  const FitResult plain = fit_table(p);
  EXPECT_EQ(a.face_cells, 0);
  EXPECT_TRUE(a.face.empty());
  EXPECT_EQ(a.fit.df, 1);
  EXPECT_EQ(a.fit.gsq, plain.gsq);
  EXPECT_NEAR(a.fit.gsq, 2.7947866650477682, 1e-9);
  EXPECT_NEAR(a.fit.beta[1], 0.69314718055994562, 1e-9);
  EXPECT_NEAR(se(a.fit, 2), 0.64549722436728829, 1e-9);
  for (char k : a.estimable) EXPECT_EQ(k, 1);

  const SparseDesign sat = SparseDesign::from_rows(testing::dummy_rows({2, 2}, {{0}, {1}, {0, 1}}));
  const ExtendedFit s = fitted(sat, y);
  ASSERT_TRUE(s.fit.ok());
  EXPECT_EQ(s.face, std::vector<char>({1, 0, 0, 0}));
  EXPECT_EQ(s.fit.df, 0);
  EXPECT_LE(s.fit.nscore, 5);
  EXPECT_EQ(s.estimable, std::vector<char>({0, 0, 0, 0}));
  EXPECT_EQ(s.direction, std::vector<signed char>({-1, 1, 1, -1}));
}

// A refit told the face of the table it was drawn from finds the same face
// and fit as one that is not told: a table with that face's cells zero and
// more zeros (here making the A x C margin zero at (2, 3) too: cells 11 and 14
// join the face), one with no more, and one whose known cells are not all
// zero (then what it was told is set aside).
TEST(Extended, AFaceKnownBeforehandGivesTheSameFit) {
  const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 3, 3}, kNoThreeWay));
  const std::vector<double> observed = {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0};
  const ExtendedFit like = fitted(x, observed);
  const std::vector<std::vector<double>> tables = {
      {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 0, 9, 4, 0, 0, 0, 0},
      {2, 9, 3, 6, 4, 9, 4, 7, 1, 3, 6, 8, 9, 4, 2, 0, 0, 0},
      {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 1, 0}};
  const int faces[] = {5, 3, 0};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    TableProblem p;
    p.design = &x;
    p.counts = tables[t].data();
    const ExtendedFit told = fit_extended(p, false, &like);
    const ExtendedFit fresh = fit_extended(p, false);
    EXPECT_EQ(told.face_cells, faces[t]) << t;
    EXPECT_EQ(told.face, fresh.face) << t;
    EXPECT_EQ(told.kept, fresh.kept) << t;
    EXPECT_EQ(told.fit.df, fresh.fit.df) << t;
    EXPECT_EQ(told.fit.gsq, fresh.fit.gsq) << t;
  }
}

// An offset on a table with a face: 3 x 4 under independence, the middle
// row zero (the face), an offset log E of a product exposure E(a, b) = e(a)
// f(b). Off the face the closed form of the other rows holds, mu = row x
// column / total over them, the offset absorbed by the parameters: the
// constant by log e(1) f(1), row 3's by log e(3) / e(1), B's by log f(b) /
// f(1); row 2's runs to -inf. A fit that took the offsets of other cells than
// those it keeps (row 2's for row 3's) would move row 3's parameter.
TEST(Extended, OffsetOfTheCellsOffTheFace) {
  const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({3, 4}, {{0}, {1}}));
  const std::vector<double> y = {7, 3, 9, 4, 0, 0, 0, 0, 5, 8, 2, 6};
  const double e[] = {2.0, 50.0, 0.125}, f[] = {10.0, 1.0, 4.0, 0.5};
  std::vector<double> offset;
  for (double ea : e) {
    for (double fb : f) offset.push_back(std::log(ea * fb));
  }
  TableProblem p;
  p.design = &x;
  p.counts = y.data();
  p.offset = offset.data();
  const ExtendedFit ext = fit_extended(p, true);
  const FitResult& fit = ext.fit;
  ASSERT_TRUE(fit.ok());
  EXPECT_EQ(ext.face, std::vector<char>({0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(fit.df, 3);
  const double row[] = {23, 0, 21}, col[] = {12, 11, 11, 10}, total = 44;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 4; ++b) {
      EXPECT_NEAR(fit.yfit[a * 4 + b], row[a] * col[b] / total, 1e-10) << a << "," << b;
    }
  }
  // constant, A2, A3, B2, B3, B4
  const double beta[] = {std::log(row[0] * col[0] / total) - std::log(e[0] * f[0]),
                         0.0,
                         std::log(row[2] / row[0]) - std::log(e[2] / e[0]),
                         std::log(col[1] / col[0]) - std::log(f[1] / f[0]),
                         std::log(col[2] / col[0]) - std::log(f[2] / f[0]),
                         std::log(col[3] / col[0]) - std::log(f[3] / f[0])};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ext.estimable[k] != 0, k != 1) << k;
    if (k != 1) {
      EXPECT_NEAR(fit.beta[k], beta[k], 1e-10) << k;
    }
  }
  EXPECT_EQ(ext.direction[1], -1);
}

// Large counts: a 2 x 2 table of counts N, 1, 1, 1 under independence has the
// closed form mu = row x column / total, the last cell fitted at about 4 / N,
// far below 1e-5, yet a count of 1 there: G2 counts it (26.3 at N = 3e6).
TEST(Extended, LargeCountsAgainstTheClosedForm) {
  const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 2}, {{0}, {1}}));
  for (const double big : {10.0, 1e3, 2e6, 3e6, 1e8, 2147483647.0}) {
    const std::vector<double> y = {big, 1, 1, 1};
    const ExtendedFit e = fitted(x, y);
    ASSERT_TRUE(e.fit.ok()) << big;
    EXPECT_EQ(e.face_cells, 0) << big;
    EXPECT_EQ(e.fit.rank, 3) << big;
    EXPECT_EQ(e.fit.df, 1) << big;
    const double n = big + 3, r = big + 1;
    const double mu[] = {r * r / n, 2 * r / n, 2 * r / n, 4 / n};
    double g2 = 0.0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(e.fit.yfit[i] / mu[i], 1.0, 1e-9) << big << " cell " << i;
      g2 += 2 * y[i] * std::log(y[i] / mu[i]);
    }
    // N log(N / mu) loses the digits of mu's relative error times N
    EXPECT_NEAR(e.fit.gsq / g2, 1.0, 1e-6) << big;
  }
}

// Told the margins of the model's terms, the fit finds the zero ones on the
// face first and the rest by the program: the same face and fit.
TEST(Extended, ZeroMarginsFoundFirstGiveTheSameFit) {
  const std::vector<double> y = {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0};
  const SparseDesign x = SparseDesign::from_rows(testing::dummy_rows({2, 3, 3}, kNoThreeWay));
  const std::vector<std::vector<int>> cells = testing::dummy_cells({2, 3, 3});
  std::vector<std::vector<std::size_t>> groups;
  for (const std::vector<int>& term : kNoThreeWay) {
    std::map<std::vector<int>, std::vector<std::size_t>> margin;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::vector<int> key;
      for (int f : term) key.push_back(cells[i][f]);
      margin[key].push_back(i);
    }
    for (auto& [key, g] : margin) groups.push_back(g);
  }
  TableProblem p;
  p.design = &x;
  p.counts = y.data();
  const ExtendedFit plain = fit_extended(p, true);
  p.groups = &groups;
  const ExtendedFit told = fit_extended(p, true);
  EXPECT_EQ(told.face, plain.face);
  EXPECT_EQ(told.kept, plain.kept);
  EXPECT_EQ(told.estimable, plain.estimable);
  EXPECT_EQ(told.direction, plain.direction);
  EXPECT_EQ(told.fit.gsq, plain.fit.gsq);
  EXPECT_EQ(told.fit.beta, plain.fit.beta);
}

// The figures of a job script's document: the face of a complete table, its
// df off the face; an incomplete one keeps the cells fitted as zero.
TEST(Extended, JobFigures) {
  JobData job;
  testing::make_dummy_job(job, {2, 3, 3}, kNoThreeWay);
  const double y[] = {5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0};
  for (int i = 0; i < 18; ++i) job.obs[i] = y[i];
  FitResult f;
  f.df = 4;
  f.yfit.assign(18, 1.0);
  const JobFace jf = job_face(job, f);
  EXPECT_EQ(jf.cells_fitted_zero, 3);
  EXPECT_EQ(jf.df_extended, 2);
  // a script's design may repeat a column: the same figures
  job.hold_design(18, 15);
  job.npar = 15;
  for (int i = 1; i <= 18; ++i) job.design(i, 15) = job.design(i, 2);
  const JobFace twice = job_face(job, f);
  EXPECT_EQ(twice.cells_fitted_zero, 3);
  EXPECT_EQ(twice.df_extended, 2);
  // the same cells observed as one: an incomplete table
  job.filter[17] = 17;
  job.nj = 17;
  f.yfit.assign(17, 1.0);
  f.yfit[3] = 1e-7;
  const JobFace partly = job_face(job, f);
  EXPECT_EQ(partly.cells_fitted_zero, 1);
  EXPECT_EQ(partly.df_extended, 3);
}

}  // namespace
}  // namespace tabfit::engine
