// Fisher scoring on the three benchmark problems, literal and structured
// evaluation side by side: one scoring iteration (steps W = diag(mu) to the
// new parameters, at the starting values), and one whole scorefit call from
// the starting values that EM/IPF and the least squares give.
#include <benchmark/benchmark.h>

#include <string>

#include "fitting.h"
#include "problems.h"
#include "ratio_report.h"

namespace {

using tabfit::bench::FitState;
using tabfit::bench::Problem;
using tabfit::fit::ScoreEvaluation;

// A problem with the starting values of its scoring; entries of start from npar on stay zero.
struct Case {
  Problem problem;
  double start[100];
};

// Runs the stages that come before scoring, once and untimed. The order matters, as start_stage
// takes logarithms of the table em_stage fits. The case is never freed, because the registered
// benchmarks keep its pointer.
Case* make_case(const Problem& p) {
  static FitState f;
  Case* c = new Case{p, {}};
  tabfit::bench::em_stage(c->problem, f);
  tabfit::bench::start_stage(c->problem, f);
  for (int k = 0; k < p.npar; ++k) c->start[k] = f.beta[k];
  return c;
}

void iteration(benchmark::State& state, const Case* c, bool literal) {
  static tabfit::fit::ScoreWork work;
  // Setup stays outside the timed loop, so only the update is measured.
  tabfit::bench::ready_iteration(work, c->problem, c->start, literal);
  int rank = 0;
  int ifault = 0;
  for (auto _ : state) {
    tabfit::bench::one_iteration(work, c->problem, literal, rank, ifault);
    benchmark::DoNotOptimize(work.bnew);
  }
  state.counters["rank"] = rank;
}

void call(benchmark::State& state, const Case* c, bool literal) {
  static FitState f;
  f.work.score.evaluation = literal ? ScoreEvaluation::literal : ScoreEvaluation::structured;
  // start_stage, which otherwise fills ccopy, is not run on this state, so the design is copied
  // here.
  std::memcpy(f.ccopy, c->problem.c, sizeof f.ccopy);
  int passes = 0;
  for (auto _ : state) {
    // Without this reset a later pass would start from the estimates of the one before.
    for (int k = 0; k < c->problem.npar; ++k) f.beta[k] = c->start[k];
    f.ifault = 0;
    passes = tabfit::bench::score_stage(c->problem, f);
    benchmark::DoNotOptimize(f.beta);
  }
  state.counters["passes"] = passes;
}

void register_all() {
  const Case* cases[] = {make_case(tabfit::bench::complete_100x20()),
                         make_case(tabfit::bench::incomplete_100in50()),
                         make_case(tabfit::bench::complete_100x99())};
  for (const Case* c : cases) {
    for (bool literal : {true, false}) {
      // The variant must be the last part of the name: the report cuts
      // "scoring_iteration/complete_100x20/literal" at its last slash and compares the variants
      // that share what precedes it.
      const std::string variant = literal ? "literal" : "structured";
      benchmark::RegisterBenchmark(("scoring_iteration/" + c->problem.name + "/" + variant).c_str(),
                                   iteration, c, literal)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  for (const Case* c : cases) {
    for (bool literal : {true, false}) {
      const std::string variant = literal ? "literal" : "structured";
      benchmark::RegisterBenchmark(("scorefit/" + c->problem.name + "/" + variant).c_str(), call, c,
                                   literal)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Registration comes first because run_benchmarks runs only what is already registered.
  register_all();
  return tabfit::bench::run_benchmarks(argc, argv);
}
