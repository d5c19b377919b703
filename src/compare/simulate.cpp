#include "compare/simulate.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "compare/starts.h"
#include "core/random.h"
#include "design/start.h"

namespace tabfit::compare {

namespace {

constexpr double kFailed = -1.0;  // a slot whose refit failed (statistics are >= 0)

struct Slots {
  // stats[m][3 * t + s]: statistic s of table t of model m; kFailed if it failed
  std::vector<std::vector<double>> stats;
  std::vector<std::vector<double>> diffs;  // diffs[pair][t]
};

// The start of a refit: steps of Newton's method taken with the observed
// table's information throughout, beta <- beta + V C'(y - mu(beta)), from the
// observed table's estimates, V their covariance. A simulated table is drawn
// near the observed fit, so a few such steps (each far cheaper than a pass of
// scoring, which decomposes the information matrix) come close to its
// estimates. The steps stop when none moves a parameter by more than
// kChordTol, after kChordSteps, or at the first step that is not finite or
// moves more than the one before (then the last good point is the start).
constexpr int kChordSteps = 8;
constexpr double kChordTol = 1e-8;

void chord_start(const Model& m, const double* obs, double* beta) {
  const JobData& job = *m.job;
  const FitResult& fit = m.fit;
  const int np = job.npar, n = job.nj;
  for (int k = 0; k < np; ++k) beta[k] = fit.beta[static_cast<std::size_t>(k)];
  double last = INFINITY;
  std::vector<double> resid(static_cast<std::size_t>(n)), score(static_cast<std::size_t>(np)),
      next(static_cast<std::size_t>(np));
  for (int step = 0; step < kChordSteps; ++step) {
    for (int i = 1; i <= n; ++i) {
      double eta = 0.0;
      for (int k = 1; k <= np; ++k) eta += job.design(i, k) * beta[k - 1];
      resid[i - 1] = obs[i - 1] - std::exp(eta);
    }
    for (int k = 1; k <= np; ++k) {
      double sum = 0.0;
      for (int i = 1; i <= n; ++i) sum += job.design(i, k) * resid[i - 1];
      score[k - 1] = sum;
    }
    double moved = 0.0;
    for (int a = 1; a <= np; ++a) {
      double d = 0.0;
      for (int b = 1; b <= np; ++b) d += fit.covariance(a, b) * score[b - 1];
      next[a - 1] = beta[a - 1] + d;
      moved = std::max(moved, std::fabs(d));
    }
    if (!std::isfinite(moved) || moved > last) return;
    for (int k = 0; k < np; ++k) beta[k] = next[k];
    if (moved <= kChordTol) return;
    last = moved;
  }
}

// The statistics of a refit that did not fail, false if any is not finite.
bool statistics(const FitResult& f, double out[3]) {
  out[0] = f.gsq;
  out[1] = f.xsq;
  out[2] = f.ftsq;
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// A refit whose storage cannot be had is no failed refit: it ends the run.
void check_storage(const FitResult& f) {
  if (f.short_of_storage) throw std::bad_alloc();
}

// Scoring alone of obs by m's design from start, to the criterion conv.
FitResult score_from(const Model& m, const double* obs, const double* start, double conv,
                     engine::Work& work) {
  engine::Problem p = model_problem(m, obs);
  p.steps = engine::Steps::score_only;
  p.conv = conv;
  engine::Start from;
  from.beta = start;
  FitResult f = engine::fitjob(p, from, work);
  check_storage(f);
  return f;
}

// The refit of a model over latent factors from settings.starts starts, as
// its observed fit is made: the first start the observed fit's estimates
// (the table is drawn near them), the others random, drawn as tabfit-design
// draws a start with the seeds start_seed(seed, k); each fitted by scoring
// alone and judged as the observed fit's starts are (the statistic of each
// table is found as the observed one is), and the best kept (a model of one
// class from the first start alone). False when every start failed.
bool refit_from_starts(const Model& m, const double* obs, const SimulationSettings& s, long seed,
                       engine::Work& work, double out[3]) {
  const int nj = m.cells();
  // a model of one class has a single maximum, which the first start reaches
  const int starts = m.classes == 1 ? 1 : std::max(1, s.starts);
  std::vector<StartOutcome> outcomes;
  FitResult best;
  for (int k = 1; k <= starts; ++k) {
    const std::vector<double> start =
        k == 1 ? m.fit.beta : design::random_start(m.design, start_seed(seed, k));
    FitResult f = score_from(m, obs, start.data(), s.conv, work);
    outcomes.push_back(judge_start(f, obs, nj));
    if (choose_start(outcomes).best == k - 1) best = std::move(f);
  }
  return choose_start(outcomes).best >= 0 && statistics(best, out);
}

// A refit: of a complete table, straight to the maximum from the observed
// table's estimates, and from the counts if that fails; of a model over
// latent factors, from starts (refit_from_starts, seed the seed of its
// random ones); of another incomplete one, by scoring alone from
// chord_start's point, and when that fails (a fault, or no convergence) the
// full fit from the EM fit's start.
bool refit(const Model& m, const double* obs, const SimulationSettings& s, long seed,
           engine::Work& work, double out[3]) {
  if (m.job == nullptr) {
    FitResult f = fit_counts(m, obs, m.fit.beta.data(), work, 1, s.tol);
    check_storage(f);
    if (!f.ok() || !f.converged) f = fit_counts(m, obs, nullptr, work, 1, s.tol);
    check_storage(f);
    return f.ok() && f.converged && statistics(f, out);
  }
  if (m.starts.tried > 0) return refit_from_starts(m, obs, s, seed, work, out);
  std::vector<double> start(static_cast<std::size_t>(m.job->npar));
  chord_start(m, obs, start.data());
  FitResult f = score_from(m, obs, start.data(), s.conv, work);
  if (!f.ok() || !f.converged) {
    engine::Problem p = model_problem(m, obs);
    p.conv = s.conv;
    f = engine::fitjob(p, engine::Start{}, work);
    check_storage(f);
  }
  return f.ok() && f.converged && statistics(f, out);
}

// The seed of a refit's random starts, the next draw of its table's stream:
// 1 to 2147483647, as --seed.
long next_seed(Stream& rng) { return static_cast<long>(rng.next() % 2147483647ULL) + 1; }

// Table t of model k: drawn, refitted by k and by the larger model of each
// pair in which k is the smaller.
void one_table(const std::vector<Model>& models, const std::vector<Pair>& pairs,
               const SimulationSettings& settings, int k, int t, engine::Work& work, Slots& slots) {
  const Model& m = models[static_cast<std::size_t>(k)];
  const int nj = m.cells();
  std::vector<double> drawn(static_cast<std::size_t>(nj));
  double* obs = drawn.data();
  Stream rng(settings.seed, static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(t));
  multinomial(rng, m.fit.total, m.fit.yfit.data(), nj, obs);
  double own[3];
  const bool ok = refit(m, obs, settings, next_seed(rng), work, own);
  double* slot = &slots.stats[static_cast<std::size_t>(k)][3 * static_cast<std::size_t>(t)];
  for (int s = 0; s < 3; ++s) slot[s] = ok ? own[s] : kFailed;
  for (std::size_t c = 0; c < pairs.size(); ++c) {
    if (pairs[c].smaller != k) continue;
    double large[3];
    const long seed = next_seed(rng);  // drawn whether or not the refit is made
    const bool both = ok && refit(models[static_cast<std::size_t>(pairs[c].larger)], obs, settings,
                                  seed, work, large);
    slots.diffs[c][static_cast<std::size_t>(t)] = both ? std::max(0.0, own[0] - large[0]) : kFailed;
  }
}

SimulatedP summarize(const std::vector<double>* columns[], int nstat, double const observed[],
                     int samples) {
  SimulatedP r;
  r.samples = samples;
  for (int s = 0; s < nstat; ++s) {
    int failed = 0;
    for (double v : *columns[s]) failed += v == kFailed ? 1 : 0;
    r.failed = failed;
    r.p[s] = monte_carlo_p(*columns[s], observed[s]);
  }
  return r;
}

}  // namespace

double monte_carlo_p(const std::vector<double>& simulated, double observed) {
  const double bar = observed - kTieTol * std::max(1.0, std::fabs(observed));
  long counted = 0, above = 0;
  for (double v : simulated) {
    if (v == kFailed) continue;
    ++counted;
    above += v >= bar ? 1 : 0;
  }
  if (counted == 0) return std::nan("");
  return (1.0 + static_cast<double>(above)) / (1.0 + static_cast<double>(counted));
}

double latent_refit_work(const std::vector<Model>& models, const std::vector<Pair>& pairs,
                         const SimulationSettings& settings) {
  const auto one = [&settings](const Model& m) {
    if (m.job == nullptr || m.starts.tried == 0) return 0.0;
    const double starts = m.classes == 1 ? 1.0 : std::max(1, settings.starts);
    const double np = m.job->npar;
    return static_cast<double>(settings.samples) * starts * m.job->nx * np * np;
  };
  double work = 0.0;
  for (const Model& m : models) work += one(m);
  for (const Pair& p : pairs) work += one(models[static_cast<std::size_t>(p.larger)]);
  return work;
}

Simulation simulate(const std::vector<Model>& models, const std::vector<Pair>& pairs,
                    const SimulationSettings& settings) {
  const int n = settings.samples;
  const std::size_t nm = models.size();
  Slots slots;
  slots.stats.resize(nm);
  slots.diffs.assign(pairs.size(), std::vector<double>(static_cast<std::size_t>(n), kFailed));
  std::vector<int> units;  // the models simulated
  for (std::size_t k = 0; k < nm; ++k) {
    if (!models[k].fitted()) continue;
    slots.stats[k].assign(3 * static_cast<std::size_t>(n), kFailed);
    units.push_back(static_cast<int>(k));
  }

  const long total = static_cast<long>(units.size()) * n;
  std::atomic<long> next{0}, done{0};
  // the first exception of any worker (storage that cannot be had) ends the
  // others' work and is thrown again once they are joined
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto worker = [&] {
    try {
      auto work = std::make_unique<engine::Work>();
      for (long u = next++; u < total; u = next++) {
        one_table(models, pairs, settings, units[static_cast<std::size_t>(u / n)],
                  static_cast<int>(u % n), *work, slots);
        ++done;
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      next = total;
      done = total;
    }
  };
  // a thread that cannot be started leaves its tables to the others (each
  // table's figures do not depend on which thread refits it)
  const int nthreads = std::max(1, settings.threads);
  std::vector<std::thread> threads;
  const auto start = [&threads, &worker] {
    try {
      threads.emplace_back(worker);
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  };
  for (int i = 1; i < nthreads; ++i) {
    if (!start()) break;
  }
  if (settings.progress && start()) {
    while (done.load() < total) {
      settings.progress(done.load(), total);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  } else {
    worker();
  }
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);

  Simulation sim;
  sim.models.resize(nm);
  for (int k : units) {
    const Model& m = models[static_cast<std::size_t>(k)];
    std::vector<double> cols[3];
    for (int s = 0; s < 3; ++s) {
      for (int t = 0; t < n; ++t) cols[s].push_back(slots.stats[k][3 * t + s]);
    }
    const std::vector<double>* ptrs[3] = {&cols[0], &cols[1], &cols[2]};
    const double observed[3] = {m.fit.gsq, m.fit.xsq, m.fit.ftsq};
    SimulatedP& r = sim.models[static_cast<std::size_t>(k)];
    r = summarize(ptrs, 3, observed, n);
    // a fit on 0 df has no test of its fit, simulated or not
    if (m.fit.df == 0) r.p[0] = r.p[1] = r.p[2] = std::nan("");
  }
  for (std::size_t c = 0; c < pairs.size(); ++c) {
    const std::vector<double>* ptrs[1] = {&slots.diffs[c]};
    const double observed[1] = {
        std::max(0.0, models[pairs[c].smaller].fit.gsq - models[pairs[c].larger].fit.gsq)};
    sim.pairs.push_back(summarize(ptrs, 1, observed, n));
  }
  return sim;
}

}  // namespace tabfit::compare
