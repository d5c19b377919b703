// Two doubles side by side in one vector register, for the loops of the
// scoring products. Each lane holds a different element and gets exactly the
// operations that element gets alone, in the same order, so the results are
// those of the plain loop bit for bit (the build allows no fused
// multiply-add).
#ifndef TABFIT_FIT_LANES_H
#define TABFIT_FIT_LANES_H

#include <cstring>

namespace tabfit::fit::lanes {

using Pair = double __attribute__((vector_size(16)));

inline Pair load(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

inline Pair both(double a) { return Pair{a, a}; }

// y(k) = y(k) + a x(k) for k = 1..n, for every a.
inline void add_scaled(int n, double a, const double* __restrict x, double* __restrict y) {
  const Pair a2 = both(a);
  int k = 0;
  for (; k + 2 <= n; k += 2) store(y + k, load(y + k) + a2 * load(x + k));
  for (; k < n; ++k) y[k] = y[k] + a * x[k];
}

}  // namespace tabfit::fit::lanes

#endif
