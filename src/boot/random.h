// The bootstrap's randomness: a Wichmann-Hill generator in single precision
// (three seeds, Schrage's decomposition), seeded once per run from the clock,
// and the multinomial resampling of the observed table. The seeds are the
// caller's: the job driver holds them for the whole run.
//   seedrandom(seeds, t): seeds from a clock reading t in whole seconds (a
//   reading before the epoch, which a clock gives only on failure, seeds as 0).
//   uniform(seeds): u in [0, 1), single precision; advances the seeds.
//   randint(seeds, a, b): an integer in a..b.
//   drawsample: total draws over the cells by their running totals cumtot
//   (whole-number parts); cells left empty get 0.5.
#ifndef TABFIT_BOOT_RANDOM_H
#define TABFIT_BOOT_RANDOM_H

namespace tabfit::boot {

struct Seeds {
  int ix, iy, iz;
};

void seedrandom(Seeds& seeds, long long t);
float uniform(Seeds& seeds);
int randint(Seeds& seeds, int a, int b);
void drawsample(Seeds& seeds, int total, int nj, const int* cumtot, double* bobs);

}  // namespace tabfit::boot

#endif
