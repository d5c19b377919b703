#include "core/random.h"

#include <cmath>

namespace tabfit {

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

namespace {

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Stream::Stream(std::uint64_t seed, std::uint64_t first, std::uint64_t second) {
  // The three numbers mixed one after another, so that neighbouring indices
  // get unrelated states.
  std::uint64_t x = seed;
  x = splitmix64(x) ^ first;
  x = splitmix64(x) ^ second;
  for (std::uint64_t& s : s_) s = splitmix64(x);
}

std::uint64_t Stream::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

double Stream::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

long long binomial(Stream& rng, long long n, double p) {
  if (n <= 0 || p <= 0.0) return 0;
  if (p >= 1.0) return n;
  const double q = 1.0 - p;
  const double nd = static_cast<double>(n);
  long long mode = static_cast<long long>(std::floor((nd + 1.0) * p));
  if (mode > n) mode = n;
  const double md = static_cast<double>(mode);
  const double fmode =
      std::exp(std::lgamma(nd + 1.0) - std::lgamma(md + 1.0) - std::lgamma(nd - md + 1.0) +
               md * std::log(p) + (nd - md) * std::log(q));
  const double u = rng.uniform();
  double acc = fmode;
  if (u < acc) return mode;
  long long lo = mode, hi = mode;
  double flo = fmode, fhi = fmode;
  const double ratio = p / q;
  while (lo > 0 || hi < n) {
    if (lo > 0) {  // f(k - 1) = f(k) k / (n - k + 1) q / p
      flo *= static_cast<double>(lo) / (static_cast<double>(n - lo) + 1.0) / ratio;
      --lo;
      acc += flo;
      if (u < acc) return lo;
    }
    if (hi < n) {  // f(k + 1) = f(k) (n - k) / (k + 1) p / q
      fhi *= static_cast<double>(n - hi) / (static_cast<double>(hi) + 1.0) * ratio;
      ++hi;
      acc += fhi;
      if (u < acc) return hi;
    }
    if (flo < 1e-300 && fhi < 1e-300 && acc > 0.5) break;  // the rest cannot reach u
  }
  return mode;  // u beyond the sum of the probabilities as rounded
}

void multinomial(Stream& rng, long long total, const double* weight, int n, double* out) {
  double rest = 0.0;
  int last = -1;  // the last cell that can be drawn: it takes what is left
  for (int i = 0; i < n; ++i) {
    if (weight[i] > 0.0) {
      rest += weight[i];
      last = i;
    }
  }
  long long left = total;
  for (int i = 0; i < n; ++i) {
    const double w = weight[i] > 0.0 ? weight[i] : 0.0;
    long long k = 0;
    if (i == last) {
      k = left;
    } else if (left > 0 && w > 0.0) {
      k = binomial(rng, left, w / rest);
    }
    out[i] = static_cast<double>(k);
    left -= k;
    rest -= w;
  }
}

}  // namespace tabfit
