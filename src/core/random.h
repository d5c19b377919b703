// The random numbers of tabfit-design's random starts and tabfit-compare's
// simulation and starts (the bootstrap keeps the Wichmann-Hill generator it
// was designed with, boot/random.h): the same on every platform and whatever
// the standard library. xoshiro256** seeded through splitmix64, one
// independent stream for each seed and pair of indices (a simulated table:
// the model it is drawn from and its number), so that no draw depends on how
// the work is shared among threads; and binomial and multinomial draws by an
// algorithm of our own (the library's distributions differ between
// implementations).
#ifndef TABFIT_CORE_RANDOM_H
#define TABFIT_CORE_RANDOM_H

#include <cstdint>

namespace tabfit {

// One step of splitmix64: advances state and returns its next output.
std::uint64_t splitmix64(std::uint64_t& state);

class Stream {
 public:
  // The stream of a seed and two indices (for a simulated table, the model
  // it is drawn from and its number).
  Stream(std::uint64_t seed, std::uint64_t first, std::uint64_t second);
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

}  // namespace tabfit

#endif
