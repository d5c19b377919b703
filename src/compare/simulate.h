// Monte Carlo P values by parametric bootstrap: tables drawn from each
// model's fit with the observed total (multinomial over the observed cells),
// each refitted by the engine (a model over latent factors from its starts,
// the best kept); for a nested pair, the tables of the smaller model
// refitted by both. Each table has its own random stream, and its
// statistics their own slot, so the figures do not depend on the threads.
#ifndef TABFIT_COMPARE_SIMULATE_H
#define TABFIT_COMPARE_SIMULATE_H

#include <cstdint>
#include <functional>
#include <vector>

#include "compare/model.h"
#include "core/defaults.h"
#include "fit/directfit.h"

namespace tabfit::compare {

// A simulated statistic counts as at or above the observed one when it is
// above observed - kTieTol * max(1, observed), so that a table with the
// observed statistic is not lost to rounding.
constexpr double kTieTol = 1e-9;

// The criterion of the refits of a model over latent factors: tabfit's own
// (its bootstrap's too). A refit starts from the observed table's estimates
// and stops within about 1e-7 of the G2 a criterion of 1e-10 reaches, always
// above it (G2 is least at the estimates), at four or five passes instead of
// five or six. A complete table's refits go straight to the maximum from the
// observed estimates, to fit::kDirectTol.
constexpr double kRefitConv = kDefaultConv;

struct Pair {
  int smaller, larger;  // model indices, 0-based
};

struct SimulatedP {
  int samples = 0;                // tables drawn
  int failed = 0;                 // refits with a fault or unconverged, left out of the P values
  double p[3] = {0.0, 0.0, 0.0};  // G2, X2, Freeman-Tukey (a pair: the difference in G2)
};

struct Simulation {
  std::vector<SimulatedP> models;  // per model; samples 0 for a model not fitted
  std::vector<SimulatedP> pairs;   // per pair, in order
};

struct SimulationSettings {
  int samples = 0;
  std::uint64_t seed = 1;
  int threads = 1;
  double conv = kRefitConv;      // the criterion of the refits of incomplete tables
  double tol = fit::kDirectTol;  // of complete tables (engine/tablefit.h)
  // The starts of each refit of a model over latent factors: the first from
  // the observed fit's estimates, the others random (--starts).
  int starts = 1;
  // Told from the calling thread, now and then, of the refits done of all.
  std::function<void(long done, long total)> progress;
};

// The work of a simulation's refits of models over latent factors, in
// units of a scoring pass's complete cells x parameters^2 for each start:
// samples x starts x nx x npar^2 for each model over latent factors and for
// the larger model of each pair (a model of one class refitted from one
// start), whether fitted yet or not. Beyond kMaxLatentWork a simulation is
// refused before it begins: a unit takes 40 to 90 ns on one core (the
// passes of scoring from a start, on a table of six items and up to three
// classes; more where tables drawn from fewer classes are refitted by more),
// so the bound is one to two and a half hours' work on one thread.
constexpr double kMaxLatentWork = 1e11;
double latent_refit_work(const std::vector<Model>& models, const std::vector<Pair>& pairs,
                         const SimulationSettings& settings);

// models: fitted (those with a fault are skipped); pairs: nested, both fitted.
Simulation simulate(const std::vector<Model>& models, const std::vector<Pair>& pairs,
                    const SimulationSettings& settings);

// (1 + at or above) / (1 + counted), the refits that failed not counted;
// NaN when every refit failed.
double monte_carlo_p(const std::vector<double>& simulated, double observed);

}  // namespace tabfit::compare

#endif
