#include "boot/random.h"

namespace tabfit::boot {

namespace {

// The first of v[0..n-1] (rising) that reaches r, or n when none does. The
// halving makes no branch on the values: a draw's cell is not predictable.
int first_reaching(const int* v, int n, int r) {
  if (n == 0) return 0;
  const int* base = v;
  int len = n;
  while (len > 1) {
    const int half = len / 2;
    base += half * static_cast<int>(base[half - 1] < r);
    len -= half;
  }
  return static_cast<int>(base - v) + (base[0] < r ? 1 : 0);
}

}  // namespace

void seedrandom(Seeds& seeds, long long t) {
  // In 64 bits, so that readings after 2038 seed as the formula says; every
  // seed lies in 0..29281.
  if (t < 0) t = 0;
  seeds.ix = static_cast<int>(t % 29282);
  if (t > 29282) {
    seeds.iy = static_cast<int>((t / 29282) % 29282);
  } else {
    seeds.iy = (419 * seeds.ix + 6173) % 29282;
  }
  seeds.iz = (419 * seeds.iy + 6173) % 29282;
}

float uniform(Seeds& seeds) {
  // Multiplication modulo each modulus by Schrage's decomposition: no product
  // leaves the int range.
  seeds.ix = 171 * (seeds.ix % 177) - 2 * (seeds.ix / 177);
  seeds.iy = 172 * (seeds.iy % 176) - 35 * (seeds.iy / 176);
  seeds.iz = 170 * (seeds.iz % 178) - 63 * (seeds.iz / 178);
  if (seeds.ix < 0) seeds.ix += 30269;
  if (seeds.iy < 0) seeds.iy += 30307;
  if (seeds.iz < 0) seeds.iz += 30323;

  // The sum in single precision: each quotient and addition in double,
  // rounded once to float.
  float s = static_cast<float>(static_cast<double>(seeds.ix) / 30269.0);
  s = static_cast<float>(static_cast<double>(seeds.iy) / 30307.0 + static_cast<double>(s));
  s = static_cast<float>(static_cast<double>(seeds.iz) / 30323.0 + static_cast<double>(s));
  // The fractional part. s lies in [0, 3), so its whole part w is 0, 1 or 2
  // and s - w is exact (both are multiples of the spacing of floats at s):
  // the same value as fmod(s, 1), without a library call per draw.
  return s - static_cast<float>(static_cast<int>(s));
}

int randint(Seeds& seeds, int a, int b) {
  const float u = uniform(seeds);
  // In double the product stays below b - a + 1, so the result never exceeds b.
  return a + static_cast<int>(static_cast<double>(u) * static_cast<double>(b - a + 1));
}

void drawsample(Seeds& seeds, int total, int nj, const int* cumtot, double* bobs) {
  for (int i = 0; i < nj; ++i) bobs[i] = 0.0;
  if (nj < 1) return;
  // Each draw goes to the first cell whose running total reaches r, the last
  // cell at most. Running totals of counts that are not negative never fall,
  // so that cell can be found by bisection; should they fall, cell by cell.
  bool rising = true;
  for (int i = 1; i < nj; ++i) rising = rising && cumtot[i - 1] <= cumtot[i];
  for (int draw = 0; draw < total; ++draw) {
    const int r = randint(seeds, 1, total);
    int i;
    if (rising) {
      i = first_reaching(cumtot, nj - 1, r) + 1;
    } else {
      i = 1;
      while (cumtot[i - 1] < r && i < nj) ++i;
    }
    bobs[i - 1] += 1.0;
  }
  for (int i = 0; i < nj; ++i) {
    if (bobs[i] == 0.0) bobs[i] = 0.5;
  }
}

}  // namespace tabfit::boot
