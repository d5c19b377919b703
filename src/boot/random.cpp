#include "boot/random.h"

#include <cmath>

namespace tabfit::boot {

namespace {

// The generator's three seeds: set once per run, advanced by every uniform().
Seeds seeds{0, 0, 0};

}  // namespace

void seedrandom(int t) {
  seeds.ix = t % 29282;
  if (t > 29282) {
    seeds.iy = (t / 29282) % 29282;
  } else {
    seeds.iy = (419 * seeds.ix + 6173) % 29282;
  }
  seeds.iz = (419 * seeds.iy + 6173) % 29282;
}

float uniform() {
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
  return std::fmod(s, 1.0f);
}

int randint(int a, int b) {
  const float u = uniform();
  // In double the product stays below b - a + 1, so the result never exceeds b.
  return a + static_cast<int>(static_cast<double>(u) * static_cast<double>(b - a + 1));
}

void drawsample(int total, int nj, const int* cumtot, double* bobs) {
  for (int i = 0; i < nj; ++i) bobs[i] = 0.0;
  if (nj < 1) return;
  for (int draw = 0; draw < total; ++draw) {
    const int r = randint(1, total);
    // The first cell whose running total reaches r; the last cell at most.
    int i = 1;
    while (cumtot[i - 1] < r && i < nj) ++i;
    bobs[i - 1] += 1.0;
  }
  for (int i = 0; i < nj; ++i) {
    if (bobs[i] == 0.0) bobs[i] = 0.5;
  }
}

Seeds current_seeds() { return seeds; }

}  // namespace tabfit::boot
