// The fit straight to the maximum on the two tables of a million cells, with
// every two-way term: 2^20 (211 parameters) and 4^10 (436), counts drawn
// from a known model. One fit from the counts with standard errors (the
// Newton passes, the decomposition and the inverse), on 1, 2, 4 threads and
// on every core: what R's loglin does without standard errors.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/blocks.h"
#include "core/design.h"
#include "fit/directfit.h"

namespace {

struct Table {
  tabfit::SparseDesign x;
  std::vector<double> y;
};

// A table of factors of the given levels, the last fastest, with the dummy
// columns of every main effect and two-way term; Poisson counts of mean
// about 20 from effects of a fifth on the log scale.
Table make_table(int factors, int levels) {
  std::vector<int> first;  // the first column of each term: main effects, then the pairs
  int columns = 1;
  for (int f = 0; f < factors; ++f) {
    first.push_back(columns);
    columns += levels - 1;
  }
  for (int f = 0; f < factors; ++f) {
    for (int g = f + 1; g < factors; ++g) {
      first.push_back(columns);
      columns += (levels - 1) * (levels - 1);
    }
  }
  std::mt19937 gen(23);
  std::normal_distribution<double> effect(0.0, 0.2);
  std::vector<double> beta(static_cast<std::size_t>(columns));
  for (double& b : beta) b = effect(gen);
  beta[0] = std::log(20.0);
  Table t{tabfit::SparseDesign(columns), {}};
  std::size_t cells = 1;
  for (int f = 0; f < factors; ++f) cells *= static_cast<std::size_t>(levels);
  std::vector<int> cell(static_cast<std::size_t>(factors), 0);
  for (std::size_t i = 0; i < cells; ++i) {
    double eta = beta[0];
    t.x.add(0, 1);
    for (int f = 0; f < factors; ++f) {
      if (cell[f] == 0) continue;
      const int c = first[static_cast<std::size_t>(f)] + cell[f] - 1;
      t.x.add(c, 1);
      eta += beta[static_cast<std::size_t>(c)];
    }
    std::size_t term = static_cast<std::size_t>(factors);
    for (int f = 0; f < factors; ++f) {
      for (int g = f + 1; g < factors; ++g, ++term) {
        if (cell[f] == 0 || cell[g] == 0) continue;
        const int c = first[term] + (cell[f] - 1) * (levels - 1) + cell[g] - 1;
        t.x.add(c, 1);
        eta += beta[static_cast<std::size_t>(c)];
      }
    }
    t.x.end_row();
    std::poisson_distribution<int> count(std::exp(eta));
    t.y.push_back(count(gen));
    for (int f = factors - 1; f >= 0 && ++cell[f] == levels; --f) cell[f] = 0;
  }
  return t;
}

void fit(benchmark::State& state, int factors, int levels) {
  static const Table t2 = make_table(20, 2);
  static const Table t4 = make_table(10, 4);
  const Table& t = factors == 20 ? t2 : t4;
  const std::vector<char> all(static_cast<std::size_t>(t.x.columns()), 1);
  tabfit::fit::DirectSettings s;
  s.threads = static_cast<int>(state.range(0));
  if (s.threads == 0) s.threads = tabfit::default_threads();
  for (auto _ : state) {
    const tabfit::fit::DirectFit f = tabfit::fit::direct_fit(t.x, t.y.data(), all, nullptr, s);
    benchmark::DoNotOptimize(f.cov.data());
    state.counters["passes"] = f.iterations;
    state.counters["deviance"] = f.deviance;
  }
  (void)levels;
}

void two_20(benchmark::State& state) { fit(state, 20, 2); }
void four_10(benchmark::State& state) { fit(state, 10, 4); }

// threads: 1, 2, 4 and 0 for every core
BENCHMARK(two_20)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(four_10)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
