// The report sections of an acceptance case, from the goodness of fit to
// the proportion, reproduced from a fit computed here in closed form: the
// 2 x 3 table of collapse_zero_case under independence, whose fitted counts
// are row total x column total / n, whose estimates solve the (exact) linear
// equations for the log fitted counts, and whose covariance matrix is the
// inverse of the information matrix X' diag(m) X.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/jobdata.h"
#include "report/collapse.h"
#include "report/gof.h"
#include "report/oddsprop.h"
#include "report/params.h"
#include "report/tables.h"
#include "stats/collapse.h"
#include "stats/gof.h"
#include "support/capture.h"
#include "support/sizes.h"

namespace tabfit::report {
namespace {

constexpr int kCells = 6;
constexpr int kPar = 4;

// The design matrix of the job script: mean, row effect, two column effects.
const double kDesign[kCells][kPar] = {
    {1, 1, 1, 0}, {1, 1, 0, 1}, {1, 1, -1, -1}, {1, -1, 1, 0}, {1, -1, 0, 1}, {1, -1, -1, -1},
};
const double kObs[kCells] = {10, 20, 30, 40, 25, 15};

// Inverse of a small symmetric positive definite matrix by Gauss-Jordan.
void invert(double a[kPar][kPar], double inv[kPar][kPar]) {
  for (int i = 0; i < kPar; ++i) {
    for (int k = 0; k < kPar; ++k) inv[i][k] = (i == k) ? 1.0 : 0.0;
  }
  for (int p = 0; p < kPar; ++p) {
    const double piv = a[p][p];
    for (int k = 0; k < kPar; ++k) {
      a[p][k] /= piv;
      inv[p][k] /= piv;
    }
    for (int i = 0; i < kPar; ++i) {
      if (i == p) continue;
      const double f = a[i][p];
      for (int k = 0; k < kPar; ++k) {
        a[i][k] -= f * a[p][k];
        inv[i][k] -= f * inv[p][k];
      }
    }
  }
}

struct Fit {
  double obs[MAXCELL] = {};
  double fit[MAXCELL] = {};
  double beta[MAXPAR] = {};
  double cov[kPar * kPar] = {};  // by columns, leading dimension kPar
  int sel[MAXPAR];
  char labels[MAXPAR][LABELLEN];

  Fit() {
    for (int i = 0; i < MAXPAR; ++i) sel[i] = i + 1;
    std::memset(labels, ' ', sizeof labels);
    double row[2] = {}, col[3] = {}, n = 0;
    for (int i = 0; i < kCells; ++i) {
      obs[i] = kObs[i];
      row[i / 3] += kObs[i];
      col[i % 3] += kObs[i];
      n += kObs[i];
    }
    for (int i = 0; i < kCells; ++i) fit[i] = row[i / 3] * col[i % 3] / n;

    // beta = (X'X)^-1 X' log m; cov = (X' diag(m) X)^-1.
    double xtx[kPar][kPar] = {}, info[kPar][kPar] = {}, xtl[kPar] = {};
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kPar; ++j) {
        xtl[j] += kDesign[i][j] * std::log(fit[i]);
        for (int k = 0; k < kPar; ++k) {
          xtx[j][k] += kDesign[i][j] * kDesign[i][k];
          info[j][k] += kDesign[i][j] * fit[i] * kDesign[i][k];
        }
      }
    }
    double xtxinv[kPar][kPar], infoinv[kPar][kPar];
    invert(xtx, xtxinv);
    invert(info, infoinv);
    for (int j = 0; j < kPar; ++j) {
      for (int k = 0; k < kPar; ++k) {
        beta[j] += xtxinv[j][k] * xtl[k];
        at(cov, kPar, j + 1, k + 1) = infoinv[j][k];
      }
    }
  }
};

TEST(SharedCase, CollapseZeroCaseReportSections) {
  const std::string report =
      testing::read_file(std::string(TABFIT_ACCEPTANCE_CASES) + "/collapse_zero_case.out");
  const std::string rank = "  Rank of design matrix   =   4\n";
  const std::size_t from = report.find(rank);
  const std::size_t to = report.find("\nThis job took", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string expected = report.substr(from + rank.size(), to - from - rank.size());

  Fit f;
  // The script's collapse, oddsratio 1 2 3 4 and case 1 2 statements.
  const int scatter[] = {1, 0, 2, 4, 0, 4};
  const int oddscell[] = {1, 2, 3, 4};
  const int propij[] = {1, 2};
  int ncell = 0;
  double coll[IMAX];
  const std::string out = testing::capture_stdout([&] {
    double xsq, gsq, ftsq;
    stats::gofstats(f.obs, f.fit, kCells, xsq, gsq, ftsq);
    report::printgof(kCells - kPar, xsq, gsq, ftsq);
    printobserved(kCells, f.obs, f.fit);
    printparams(kPar, f.sel, f.cov, f.beta, f.labels[0], MAXPAR);
    ASSERT_EQ(stats::collapsetable(6, scatter, f.fit, kCells, ncell, coll), 0);
    printcollapsed(ncell, coll);
    oddspropreport(coll, 1, oddscell, 0, 1, propij);
  });
  EXPECT_EQ(out, expected);
  EXPECT_EQ(ncell, 4);
}

}  // namespace
}  // namespace tabfit::report
