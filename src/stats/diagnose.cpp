/*
 * Finds what makes a fit's figures doubtful and words it as warnings. check_design works from the
 * job alone, so it can run before the fit; its result then goes with the fit into fit_warnings,
 * which joins the text of identification, the cells counted by zero_fits and a test of the
 * likelihood-ratio chi-square. Column numbers in a Dependence count the parameters, and
 * parameter() turns them into design columns through job.sel.
 */
#include "stats/diagnose.h"

#include <cmath>
#include <cstdio>

#include "core/defaults.h"
#include "core/design.h"
#include "core/rank.h"

namespace tabfit::stats {

namespace {

constexpr double kDependent = 1e-9;  // a coefficient of a dependent column that counts
constexpr double kBelowZero = 1e-9;  // per count: a chi-square below zero beyond rounding

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A parameter as the report shows it: its column as read, and its name.
std::string parameter(const JobData& job, int k) {
  const int col = job.sel[k - 1];
  std::string s = "[" + std::to_string(col) + "]";
  // Names are looked up for columns 1..ncolc - 1; another number is shown without one.
  if (col >= 1 && col < job.ncolc) {
    std::string name(job.label(col), LABELLEN);
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole name is
    // erased.
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) s += " " + name;
  }
  return s;
}

// Returns an empty string when there is nothing to say. A design short of rank is reported alone;
// the fit's own rank is looked at only when the design has full rank.
std::string identification(const JobData& job, const FitResult& fit, const DesignCheck& design) {
  const std::vector<Dependence>& dependent = design.dependent;
  const int rank = design.rank;
  if (rank < job.npar) {
    std::string s = std::to_string(job.npar - rank) + " of the " + std::to_string(job.npar) +
                    " parameters " + (job.npar - rank == 1 ? "is" : "are") +
                    " not identified by the design (its rank is " + std::to_string(rank) +
                    "): their estimates and standard errors depend on the generalized inverse";
    for (const Dependence& d : dependent) {
      s += "; " + parameter(job, d.column);
      if (d.of.empty()) {
        s += " is a column of zeros";
      } else {
        s += " is a combination of";
        for (int k : d.of) s += " " + parameter(job, k);
      }
    }
    return s;
  }
  // Cells fitted as zero can lower the rank of the information matrix too, and they have their own
  // warning, so the fit's rank is reported only without them.
  if (fit.rank < job.npar && zero_fits(job, fit).cells == 0) {
    return std::to_string(job.npar - fit.rank) + " of the " + std::to_string(job.npar) +
           " parameters " + (job.npar - fit.rank == 1 ? "is" : "are") +
           " not identified by the fit (its information matrix has rank " +
           std::to_string(fit.rank) +
           "): their estimates and standard errors depend on the generalized inverse";
  }
  return "";
}

}  // namespace

int design_rank(const double* c, int ldc, int nx, int npar, std::vector<Dependence>& dependent) {
  dependent.clear();
  const DenseDesign x(c, static_cast<std::size_t>(nx), npar, static_cast<std::size_t>(ldc));
  Symmetric gram;
  cross_products(x, nullptr, nullptr, 1, gram);
  // The factorization gets a copy, because gram's products are still needed in the loop as
  // right-hand sides and sums of squares.
  Symmetric r = gram;
  const std::vector<char> independent = cholesky_in_order(r);
  int rank = 0;
  for (int k = 0; k < npar; ++k) {
    if (independent[static_cast<std::size_t>(k)]) {
      ++rank;
      continue;
    }
    // the column in terms of the independent ones before it: the normal equations
    // of its projection on them
    std::vector<char> before(independent.begin(), independent.end());
    // Columns from k on are masked out, so that a later independent column cannot enter the
    // combination.
    for (int j = k; j < npar; ++j) before[static_cast<std::size_t>(j)] = 0;
    // a starts as the products of column k with the earlier columns, and the solve turns it into
    // coefficients: if column 3 is column 1 plus column 2, a begins with 1, 1 and d.of becomes {1,
    // 2}.
    std::vector<double> a(static_cast<std::size_t>(npar), 0.0);
    for (int j = 0; j < k; ++j) a[static_cast<std::size_t>(j)] = gram.at(j, k);
    cholesky_solve(r, before, a.data());
    Dependence d{k + 1, {}};
    // A zero sum of squares means a column of zeros; d.of then stays empty, which identification
    // words as such.
    if (gram.at(k, k) > 0.0) {
      for (int j = 0; j < k; ++j) {
        if (before[static_cast<std::size_t>(j)] &&
            std::fabs(a[static_cast<std::size_t>(j)]) > kDependent) {
          d.of.push_back(j + 1);
        }
      }
    }
    dependent.push_back(d);
  }
  return rank;
}

ZeroFits zero_fits(const JobData& job, const FitResult& fit) {
  ZeroFits z;
  std::vector<bool> receives(static_cast<std::size_t>(job.nj), false);
  for (int i = 0; i < job.nx; ++i) {
    if (job.filter[i] >= 1 && job.filter[i] <= job.nj) receives[job.filter[i] - 1] = true;
  }
  // With the tolerance at 1e-5, a count of 3 fitted at 1e-7 is skipped, since gofstats still uses
  // it. A count of 0 fitted at 1e-7 is counted, and so is a count of 3 fitted at exactly 0, which
  // also raises with_counts.
  for (int j = 0; j < job.nj; ++j) {
    // the cells that take no part in the statistics (stats/gof.h)
    if (!receives[j] || fit.yfit[j] > kZeroTol || (job.obs[j] > kZeroTol && fit.yfit[j] > 0.0)) {
      continue;
    }
    ++z.cells;
    if (job.obs[j] > kZeroTol) ++z.with_counts;
  }
  // For 12 observed cells, 2 of them fitted as zero, and rank 7, this is 12 - 2 - 7 = 3.
  z.df = job.nj - z.cells - fit.rank;
  return z;
}

DesignCheck check_design(const JobData& job) {
  DesignCheck d;
  d.rank = design_rank(job.c.data(), job.ldc, job.nx, job.npar, d.dependent);
  return d;
}

std::vector<std::string> fit_warnings(const JobData& job, const FitResult& fit,
                                      const DesignCheck& design) {
  std::vector<std::string> w;
  const std::string id = identification(job, fit, design);
  if (!id.empty()) w.push_back(id);
  const ZeroFits z = zero_fits(job, fit);
  if (z.cells > 0) {
    std::string s = plural(z.cells, "observed cell is", "observed cells are") +
                    " fitted as zero (at or below 1e-5)";
    if (z.with_counts > 0) {
      s += ", " + std::to_string(z.with_counts) + " of them with a count that is not zero";
    }
    s += ": some parameters have no finite estimate (they keep growing as the criterion "
         "tightens), and with these cells counted out df = (cells - cells fitted as zero) - rank "
         "= " +
         std::to_string(z.df) + ", not " + std::to_string(fit.df);
    w.push_back(s);
  }
  // The bound grows with the counts: a total of 999 lets gsq go down to -1e-6. A NaN compares
  // false and adds no warning here.
  if (fit.gsq < -kBelowZero * (1.0 + static_cast<double>(fit.total))) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", fit.gsq);
    w.push_back(std::string("the likelihood-ratio chi-square is ") + buf +
                ", below zero beyond rounding: the fitted total exceeds the observed one (a "
                "design whose columns do not give the constant, or a fit that is not valid: look "
                "at the design's scale and try fit em)");
  }
  return w;
}

}  // namespace tabfit::stats
