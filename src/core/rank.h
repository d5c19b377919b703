// The rank of a design: the one decision of which columns are combinations
// of the columns before them, used by the model builder's dependent columns,
// tabfit-compare's rank and nesting of models, and the fit of large tables.
//
// Column k counts as dependent when the part of it outside the span of the
// independent columns before it has a squared length of at most kRankTol
// times its own squared length (a column of zeros among them): in the
// metric of the weights, when there are weights. The decision is made by a
// Cholesky decomposition of the cross-product matrix X'WX in column order,
// whose pivots are exactly those squared lengths. Whole-number designs give
// pivots of exact dependences near 1e-14 of the diagonal, and pivots of
// independent columns far above 1e-10.
#ifndef TABFIT_CORE_RANK_H
#define TABFIT_CORE_RANK_H

#include <vector>

#include "core/design.h"

namespace tabfit {

constexpr double kRankTol = 1e-10;

// A symmetric p x p matrix, its upper triangle held by rows: element (j, k),
// j <= k, from 0, at a[j * p + k].
struct Symmetric {
  int p = 0;
  std::vector<double> a;
  double& at(int j, int k) { return a[static_cast<std::size_t>(j) * p + k]; }
  double at(int j, int k) const { return a[static_cast<std::size_t>(j) * p + k]; }
  const double* row(int j) const { return a.data() + static_cast<std::size_t>(j) * p; }
};

// X'WX of the design (w: a weight for each row; null: ones) and, when r is
// not null, X'r into xr (p values); summed in fixed blocks (core/blocks.h) on
// up to threads threads. std::bad_alloc when the storage cannot be had.
void cross_products(const Design& x, const double* w, const double* r, int threads, Symmetric& s,
                    std::vector<double>* xr = nullptr);

// The Cholesky factor R (R'R = A over the independent columns, upper
// triangle by rows as A was) in place of A, taking the columns in order and
// only those with use[k] (all when use is empty); the rows and columns of
// the others are set to zero. Returns for each column whether it is
// independent.
// The later rows' updates are shared among up to threads threads, with the
// same bits whatever their number.
std::vector<char> cholesky_in_order(Symmetric& s, const std::vector<char>& use = {},
                                    int threads = 1);

// With R from cholesky_in_order: solves R'R x = b over the independent
// columns, x zero in the others (b is overwritten by x).
void cholesky_solve(const Symmetric& r, const std::vector<char>& independent, double* b);

// The inverse of A over the independent columns, by columns (leading
// dimension p), its rows and columns of the others NaN.
std::vector<double> cholesky_inverse(const Symmetric& r, const std::vector<char>& independent,
                                     int threads = 1);

// The columns of the design that are dependent, increasing.
std::vector<int> dependent_columns(const Design& x, int threads = 1);
// The number of independent columns.
int column_rank(const Design& x, int threads = 1);

}  // namespace tabfit

#endif
