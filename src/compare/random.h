// The simulation's random numbers, the same on every platform and whatever
// the standard library: xoshiro256** seeded through splitmix64, one
// independent stream per simulated table, and binomial and multinomial draws
// by an algorithm of our own (the library's distributions differ between
// implementations).
#ifndef TABFIT_COMPARE_RANDOM_H
#define TABFIT_COMPARE_RANDOM_H

#include <cstdint>

namespace tabfit::compare {

class Stream {
 public:
  // The stream of one table: the seed, the model it is drawn from, its index.
  Stream(std::uint64_t seed, std::uint64_t model, std::uint64_t table);
  std::uint64_t next();
  double uniform();  // in [0, 1), 53 bits

 private:
  std::uint64_t s_[4];
};

// A binomial draw: n trials with success probability p (0 <= p <= 1), by
// inversion searching outward from the mode (the outcomes taken in the
// order mode, mode - 1, mode + 1, ...), so about sqrt(n p (1 - p)) steps.
long long binomial(Stream& rng, long long n, double p);

// A multinomial draw of total over n cells with probabilities proportional to
// weight (each >= 0, some > 0), by conditional binomials, into out.
void multinomial(Stream& rng, long long total, const double* weight, int n, double* out);

}  // namespace tabfit::compare

#endif
