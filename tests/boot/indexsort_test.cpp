// The index sort of the bootstrap's likelihood-ratio statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "boot/bootstrap.h"

namespace tabfit::boot {
namespace {

// idx must be a permutation of 1..n that orders a, and a must be unchanged.
void check_sorted(const std::vector<double>& a) {
  const int n = static_cast<int>(a.size());
  std::vector<double> copy = a;
  std::vector<int> idx(std::max(n, 1), -7);
  indexsort(n, copy.data(), idx.data());
  ASSERT_EQ(copy, a);
  std::vector<int> perm(idx.begin(), idx.begin() + n);
  std::sort(perm.begin(), perm.end());
  for (int k = 0; k < n; ++k) ASSERT_EQ(perm[k], k + 1);
  std::vector<double> want = a;
  std::sort(want.begin(), want.end());
  for (int k = 0; k < n; ++k) ASSERT_EQ(a[idx[k] - 1], want[k]) << "position " << k + 1;
}

struct Input {
  std::string what;
  std::vector<double> a;
};

std::vector<Input> inputs(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> real(0.0, 30.0);
  std::uniform_int_distribution<int> few(0, 3);
  std::vector<Input> out(6);
  out[0].what = "random";
  out[1].what = "few distinct values";
  out[2].what = "ascending";
  out[3].what = "descending";
  out[4].what = "all equal";
  out[5].what = "organ pipe";
  for (int k = 0; k < n; ++k) {
    out[0].a.push_back(real(gen));
    out[1].a.push_back(few(gen));
    out[2].a.push_back(k);
    out[3].a.push_back(n - k);
    out[4].a.push_back(2.5);
    out[5].a.push_back(std::min(k, n - 1 - k));
  }
  return out;
}

TEST(IndexSort, OrdersEveryKindOfInput) {
  std::mt19937 gen(12345);
  // Around the size where the quicksort begins (10), and large ones.
  for (int n : {0, 1, 2, 3, 8, 9, 10, 11, 12, 19, 20, 21, 50, 1000, 5000}) {
    for (int rep = 0; rep < 3; ++rep) {
      for (const auto& in : inputs(n, gen)) {
        SCOPED_TRACE("n = " + std::to_string(n) + ", " + in.what);
        check_sorted(in.a);
      }
    }
  }
}

// Patterns that defeat a naive pivot choice, and chi-square-like data with
// many exact zeros, as a bootstrap of a well-fitting model gives.
TEST(IndexSort, AwkwardPatterns) {
  std::mt19937 gen(777);
  std::vector<double> zeros(1000, 0.0);
  std::uniform_real_distribution<double> real(0.0, 10.0);
  for (int k = 0; k < 1000; k += 3) zeros[k] = real(gen);
  std::vector<double> sawtooth, median_killer;
  for (int k = 0; k < 1000; ++k) sawtooth.push_back(k % 17);
  for (int k = 0; k < 1000; ++k) median_killer.push_back(k % 2 == 0 ? k : 1000 - k);
  for (const auto* a : {&zeros, &sawtooth, &median_killer}) check_sorted(*a);
}

}  // namespace
}  // namespace tabfit::boot
