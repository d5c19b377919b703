// The bootstrap's randomness: a Wichmann-Hill generator in single precision
// (three seeds, Schrage's decomposition), seeded once per run from the clock,
// and the multinomial resampling of the observed table.
//   seedrandom(t): seeds from a clock reading t >= 0.
//   uniform(): u in [0, 1), single precision; advances the seeds.
//   randint(a, b): an integer in a..b.
//   drawsample: total draws over the cells by their running totals cumtot
//   (whole-number parts); cells left empty get 0.5.
#ifndef TABFIT_BOOT_RANDOM_H
#define TABFIT_BOOT_RANDOM_H

namespace tabfit::boot {

struct Seeds {
  int ix, iy, iz;
};

void seedrandom(int t);
float uniform();
int randint(int a, int b);
void drawsample(int total, int nj, const int* cumtot, double* bobs);

Seeds current_seeds();  // for tests

}  // namespace tabfit::boot

#endif
