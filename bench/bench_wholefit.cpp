// The stages of a fit on the three benchmark problems: one emfit call (EM/IPF
// from a table of ones, as the job driver starts it), and the whole fit (EM,
// starting values, scoring) with the literal and the structured evaluation of
// the scoring side by side.
#include <benchmark/benchmark.h>

#include <string>

#include "fitting.h"
#include "problems.h"
#include "ratio_report.h"

namespace {

using tabfit::bench::FitState;
using tabfit::bench::Problem;
using tabfit::fit::ScoreEvaluation;

FitState state_storage;

void em(benchmark::State& state, const Problem* p) {
  for (auto _ : state) {
    tabfit::bench::em_stage(*p, state_storage);
    benchmark::DoNotOptimize(state_storage.xfit);
  }
}

void whole(benchmark::State& state, const Problem* p, bool literal) {
  state_storage.work.score.evaluation =
      literal ? ScoreEvaluation::literal : ScoreEvaluation::structured;
  for (auto _ : state) {
    tabfit::bench::whole_fit(*p, state_storage);
    benchmark::DoNotOptimize(state_storage.beta);
  }
  state_storage.work.score.evaluation = ScoreEvaluation::structured;
  state.counters["rank"] = state_storage.rank;
}

void register_all() {
  const Problem* problems[] = {new Problem(tabfit::bench::complete_100x20()),
                               new Problem(tabfit::bench::incomplete_100in50()),
                               new Problem(tabfit::bench::complete_100x99())};
  for (const Problem* p : problems) {
    benchmark::RegisterBenchmark(("emfit/" + p->name + "/call").c_str(), em, p)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const Problem* p : problems) {
    for (bool literal : {true, false}) {
      const std::string variant = literal ? "literal" : "structured";
      benchmark::RegisterBenchmark(("wholefit/" + p->name + "/" + variant).c_str(), whole, p,
                                   literal)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  return tabfit::bench::run_benchmarks(argc, argv);
}
