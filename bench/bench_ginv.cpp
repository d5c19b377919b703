// The generalized inverse: ginv of dense symmetric positive definite matrices
// of order 20 and 100 (the information matrices of the scoring) by every
// evaluation of the decomposition this processor has, and of a
// diagonal matrix of order 100 (F'WF of a complete table), which the
// structured evaluation inverts directly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fit/ginv.h"
#include "fit/scorefit_stages.h"
#include "problems.h"
#include "ratio_report.h"

namespace {

// B'B + I for a fixed B of order n with entries in [-1, 1).
std::vector<double> dense_spd(int n) {
  tabfit::bench::Stream s(static_cast<std::uint32_t>(n));
  std::vector<double> b(static_cast<std::size_t>(n) * n);
  for (double& v : b) v = 2.0 * s.next() - 1.0;
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      double sum = i == j ? 1.0 : 0.0;
      for (int l = 0; l < n; ++l) sum += b[i * n + l] * b[j * n + l];
      a[j * n + i] = sum;
    }
  }
  return a;
}

std::vector<double> diagonal(int n) {
  tabfit::bench::Stream s(7u);
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j) a[j * n + j] = 1.0 + 100.0 * s.next();
  return a;
}

// The decomposition's storage of every call.
tabfit::fit::SvdWork svd;

void ginv_dense(benchmark::State& state, int n, tabfit::fit::SvdPath path) {
  svd.path = path;
  const std::vector<double> a = dense_spd(n);
  std::vector<double> work(a.size());
  int rank = 0;
  int ifault = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), a.data(), a.size() * sizeof(double));
    tabfit::fit::ginv(n, work.data(), rank, ifault, svd);
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["rank"] = rank;
}

void ginv_diagonal(benchmark::State& state, int n, bool literal) {
  svd.path = tabfit::fit::SvdPath::fastest;
  const std::vector<double> a = diagonal(n);
  std::vector<double> work(a.size());
  std::vector<double> d(n), g(n);
  for (int j = 0; j < n; ++j) d[j] = a[j * n + j];
  int rank = 0;
  int ifault = 0;
  for (auto _ : state) {
    if (literal) {
      std::memcpy(work.data(), a.data(), a.size() * sizeof(double));
      tabfit::fit::ginv(n, work.data(), rank, ifault, svd);
      benchmark::DoNotOptimize(work.data());
    } else {
      rank = tabfit::fit::scoring::diagonal_ginv(n, d.data(), g.data());
      benchmark::DoNotOptimize(g.data());
    }
  }
  state.counters["rank"] = rank;
}

}  // namespace

int main(int argc, char** argv) {
  using tabfit::fit::SvdPath;
  const std::pair<SvdPath, const char*> paths[] = {{SvdPath::literal, "literal"},
                                                   {SvdPath::plain, "plain"},
                                                   {SvdPath::avx2, "avx2"},
                                                   {SvdPath::avx512, "avx512"}};
  for (int n : {20, 100}) {
    for (const auto& [path, name] : paths) {
      if (!tabfit::fit::svd_path_available(path)) continue;
      benchmark::RegisterBenchmark(("ginv/dense_" + std::to_string(n) + "/" + name).c_str(),
                                   ginv_dense, n, path)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  for (bool literal : {true, false}) {
    benchmark::RegisterBenchmark(
        (std::string("ginv/diagonal_100/") + (literal ? "literal" : "structured")).c_str(),
        ginv_diagonal, 100, literal)
        ->Unit(benchmark::kMicrosecond);
  }
  return tabfit::bench::run_benchmarks(argc, argv);
}
