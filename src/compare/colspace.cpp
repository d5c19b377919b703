#include "compare/colspace.h"

#include <cmath>
#include <cstddef>

namespace tabfit::compare {

namespace {

using Vec = std::vector<double>;

double dot(const Vec& a, const Vec& b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

Vec column(const Rows& rows, std::size_t k) {
  Vec v(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) v[i] = rows[i][k];
  return v;
}

std::size_t columns(const Rows& rows) { return rows.empty() ? 0 : rows[0].size(); }

// v less its projection on the orthonormal basis, twice over; the relative
// norm of what is left.
double residual(Vec& v, const std::vector<Vec>& basis) {
  const double norm = std::sqrt(dot(v, v));
  if (norm == 0.0) return 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Vec& q : basis) {
      const double r = dot(q, v);
      for (std::size_t i = 0; i < v.size(); ++i) v[i] -= r * q[i];
    }
  }
  return std::sqrt(dot(v, v)) / norm;
}

// An orthonormal basis of the column space.
std::vector<Vec> basis_of(const Rows& rows) {
  std::vector<Vec> basis;
  for (std::size_t k = 0; k < columns(rows); ++k) {
    Vec v = column(rows, k);
    if (residual(v, basis) <= kSpaceTol) continue;
    const double n = std::sqrt(dot(v, v));
    for (double& x : v) x /= n;
    basis.push_back(v);
  }
  return basis;
}

}  // namespace

int column_rank(const Rows& design) { return static_cast<int>(basis_of(design).size()); }

bool space_within(const Rows& inner, const Rows& outer) {
  if (inner.size() != outer.size()) return false;
  const std::vector<Vec> basis = basis_of(outer);
  for (std::size_t k = 0; k < columns(inner); ++k) {
    Vec v = column(inner, k);
    if (residual(v, basis) > kSpaceTol) return false;
  }
  return true;
}

}  // namespace tabfit::compare
