#include "compare/model.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "core/defaults.h"
#include "core/faults.h"
#include "design/element.h"
#include "design/error.h"
#include "design/factors.h"
#include "design/start.h"
#include "engine/extended.h"
#include "fit/face.h"
#include "fit/observedinfo.h"

namespace tabfit::compare {

design::Sizes compare_sizes() {
  design::Sizes s;
  s.table_cells = kCompareCells;
  s.cells = kCompareCells;
  s.parameters = kCompareParameters;
  s.started_parameters = kCompareParameters;  // its fits need no start values
  s.program = "tabfit-compare";
  return s;
}

Model build_model(const design::Options& table, const std::string& formula, int starts,
                  const design::Table* read, int threads) {
  design::Options o = table;
  o.model = formula;
  o.every_column_used = false;  // a model may leave a factor's effects out
  o.sizes = compare_sizes();
  o.threads = threads;
  if (!o.latent.empty() && !o.seed) o.seed = kDefaultSeed;
  Model m;
  m.design = design::build_job(o, read);
  const design::Job& d = m.design;
  if (!d.filter.empty() && d.latent == 0 && d.pattern < 0) {
    throw design::DesignError{"--model '" + formula +
                              "': a map of observed categories makes an incomplete table, which "
                              "tabfit-compare does not fit; write the job with tabfit-design"};
  }
  const int n = static_cast<int>(d.design.rows());
  const int nj = static_cast<int>(d.counts.size());
  const int p = static_cast<int>(d.columns.size());
  if (d.latent > 0 || d.pattern >= 0) {
    if (n > kMaxCells || p > kMaxParams) {
      throw design::DesignError{
          "--model '" + formula + "': a model " +
          (d.latent > 0 ? "over latent factors" : "of partly classified counts") + " has " +
          std::to_string(n) + " cells and " + std::to_string(p) +
          " parameters; tabfit-compare fits at most " + std::to_string(kMaxCells) + " cells and " +
          std::to_string(kMaxParams) + " parameters of such a model"};
    }
    // the complete table's cells, and the observed ones they fall into
    m.job = std::make_unique<JobData>();
    JobData& job = *m.job;
    set_defaults(job);
    job.conv = kConv;
    job.nx = job.nrow = n;
    job.nj = nj;
    job.npar = p;
    job.hold_counts(nj);
    job.hold_cells(n);
    job.hold_design(n, p);
    for (int i = 0; i < n; ++i) {
      job.filter[i] = d.filter[static_cast<std::size_t>(i)];
      const std::vector<double> row = d.design.dense_row(static_cast<std::size_t>(i));
      for (int k = 0; k < p; ++k) job.design(i + 1, k + 1) = row[static_cast<std::size_t>(k)];
    }
    for (int i = 0; i < nj; ++i) job.obs[i] = d.counts[static_cast<std::size_t>(i)];
    if (d.latent > 0) {
      job.method = 2;  // scoring alone, from each start
      m.starts.tried = starts;
      m.starts.seed = *o.seed;
      m.layout = class_layout(d);
    }
    if (d.latent == 1) {
      m.latent_levels = static_cast<int>(d.factors[0].levels.size());
      bool used = false;
      for (const design::Term& t : d.terms) {
        for (int code : t) {
          const design::Element e = design::decode_element(code);
          const bool pair = e.kind == design::Kind::symm || e.kind == design::Kind::diag ||
                            e.kind == design::Kind::same;
          used = used || e.f == 0 || (pair && e.g == 0);
        }
      }
      m.classes = used ? m.latent_levels : 1;
    }
    // partly classified counts alone: tabfit's default job, an EM from a flat
    // table and then scoring
  }
  for (const std::string& w : d.warnings) {
    // tabfit-design's words, less its "warning: " and its note on the script
    std::string t = w.rfind("warning: ", 0) == 0 ? w.substr(9) : w;
    const std::string as_given = "; written as given";
    if (t.size() > as_given.size() &&
        t.compare(t.size() - as_given.size(), as_given.size(), as_given) == 0) {
      t.resize(t.size() - as_given.size());
    }
    m.warnings.push_back(t);
  }
  return m;
}

design::Options with_classes(const design::Options& table, int classes) {
  design::Options o = table;
  const design::Factor f = design::parse_factor(o.latent.at(0), "--latent");
  o.latent[0] = f.name + ":" + std::to_string(classes);
  return o;
}

engine::Problem model_problem(const Model& m, const double* obs) {
  engine::Problem p = engine::main_problem(*m.job);
  p.obs = obs;
  return p;
}

namespace {

engine::TableProblem table_problem(const Model& m, const double* obs, const double* start,
                                   int threads, double tol) {
  engine::TableProblem problem;
  problem.design = &m.design.design;
  problem.counts = obs;
  problem.offset = m.offset();  // the same for any table of the model's cells
  // every column: the builder left the dependent ones out
  problem.start = start;
  problem.threads = threads;
  problem.tol = tol;
  return problem;
}

// The margins of the model's terms of plain factors, those of zero count
// alone: for each such term, the cells of each combination of its factors'
// levels whose counts are all zero (the extended fit finds them on the face
// without a linear program).
std::vector<std::vector<std::size_t>> zero_margins(const design::Job& d) {
  std::vector<std::vector<std::size_t>> groups;
  std::set<std::vector<int>> terms;
  for (const design::Column& c : d.columns) {
    std::vector<int> fs;
    bool plain = !c.term.empty();
    for (int code : c.term) {
      const design::Element e = design::decode_element(code);
      plain = plain && e.kind == design::Kind::factor;
      fs.push_back(e.f);
    }
    if (plain) terms.insert(fs);
  }
  const std::vector<design::Cell>& cells = d.cells.kept;
  for (const std::vector<int>& fs : terms) {
    std::map<std::vector<int>, std::size_t> index;  // a margin's levels: its group
    std::vector<double> total;
    std::vector<std::size_t> of(cells.size());
    std::vector<int> key(fs.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      for (std::size_t k = 0; k < fs.size(); ++k)
        key[k] = cells[i][static_cast<std::size_t>(fs[k])];
      const auto it = index.emplace(key, total.size()).first;
      if (it->second == total.size()) total.push_back(0.0);
      of[i] = it->second;
      total[it->second] += d.counts[i];
    }
    std::vector<std::size_t> slot(total.size(), SIZE_MAX);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (total[of[i]] > 0.0) continue;
      if (slot[of[i]] == SIZE_MAX) {
        slot[of[i]] = groups.size();
        groups.emplace_back();
      }
      groups[slot[of[i]]].push_back(i);
    }
  }
  return groups;
}

}  // namespace

FitResult fit_counts(const Model& m, const double* obs, const double* start, engine::Work& work,
                     int threads, double tol) {
  if (m.job != nullptr) {
    engine::Problem problem = model_problem(m, obs);
    // without start values, partly classified counts are fitted as tabfit's job fits them
    if (start != nullptr || m.starts.tried > 0) problem.steps = engine::Steps::score_only;
    engine::Start from;
    from.beta = start;
    return engine::fitjob(problem, from, work);
  }
  engine::TableProblem problem = table_problem(m, obs, start, threads, tol);
  problem.covariance = false;
  return engine::fit_extended(problem, false, &m.extended).fit;
}

double poisson_loglik(const double* y, const double* mu, int n) {
  double l = 0.0;
  for (int i = 0; i < n; ++i) {
    l += y[i] == 0.0 ? -mu[i] : y[i] * std::log(mu[i]) - mu[i] - std::lgamma(y[i] + 1.0);
  }
  return l;
}

std::string fault_name(const FitResult& fit) { return fault_message(fit.fault); }

std::string Model::why_not() const {
  if (fit.short_of_storage) {
    return "fit failed: the storage for the fit of " + std::to_string(cells()) + " cells and " +
           std::to_string(parameters()) + " parameters cannot be had";
  }
  if (starts.tried == 0 || starts.best >= 0) return fault_name(fit);
  std::string why;
  const auto add = [&why](int n, const char* what) {
    if (n > 0) why += (why.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  add(starts.faults, "ended in a fault");
  add(starts.bounds, "stopped at the bound on scoring's iterations");
  add(starts.zeros, "fitted an observed cell of positive count as zero");
  return "every one of its " + std::to_string(starts.tried) + " random starts failed: " + why;
}

namespace {

// The fit of each start in turn, keeping the best: the first start is the
// one tabfit-design drew for the job.
void fit_from_starts(Model& m, engine::Work& work) {
  const JobData& job = *m.job;
  std::vector<StartOutcome> outcomes;
  const long seed = m.starts.seed;
  const int tried = m.starts.tried;
  for (int k = 1; k <= tried; ++k) {
    const std::vector<double> values =
        k == 1 ? m.design.start : design::random_start(m.design, start_seed(seed, k));
    FitResult f = fit_counts(m, job.obs.data(), values.data(), work);
    outcomes.push_back(judge_start(f, job.obs.data(), job.nj));
    const StartsSummary s = choose_start(outcomes);
    if (s.best == k - 1 || (s.best < 0 && k == tried)) m.fit = std::move(f);
  }
  m.starts = choose_start(outcomes);
  m.starts.seed = seed;
  if (m.starts.best >= 0) m.starts.best_seed = start_seed(seed, m.starts.best + 1);
}

// The covariance of an incomplete table's estimates from the observed
// information at its fit.
std::vector<double> observed_cov(const Model& m) {
  const JobData& job = *m.job;
  fit::ObservedTable t;
  t.nx = job.nx;
  t.nj = job.nj;
  t.npar = job.npar;
  t.filter = job.filter.data();
  t.obs = job.obs.data();
  t.c = job.c.data();
  t.ldc = job.ldc;
  t.xfit = m.fit.xfit.data();
  Symmetric info;
  std::vector<double> s, cov;
  fit::observed_information(t, info, s);
  fit::observed_covariance(info, cov);
  return cov;
}

// The figures and warnings of an incomplete table's fit: the cells fitted
// at or below the zero tolerance counted out of df, the parameters the
// information matrix's rank leaves out; a latent class model's df from its
// free parameters, and its estimates on the boundary.
void incomplete_figures(Model& m) {
  FitResult& f = m.fit;
  const int nj = m.cells(), npar = m.parameters();
  m.observed_cov = observed_cov(m);
  for (int i = 0; i < nj; ++i) m.zero_cells += f.yfit[i] <= kZeroTol ? 1 : 0;
  int unidentified = npar - f.rank;
  if (m.layout.latent_class()) {
    // the total, and the free parameters, whatever the information's rank
    f.df = nj - 1 - m.layout.free_parameters;
    m.on_boundary = boundary_estimates(m.design, m.layout, f);
    unidentified = std::max(0, unidentified - m.on_boundary);
  }
  // (a latent class model of more free parameters than cells keeps its df
  // below 0: it is not identified)
  m.df_adjusted = m.zero_cells > 0 ? std::max(0, f.df - m.zero_cells) : f.df;
  m.extended.estimable.assign(static_cast<std::size_t>(npar), 1);
  m.extended.direction.assign(static_cast<std::size_t>(npar), 0);
  if (m.zero_cells > 0) {
    m.warnings.push_back(std::to_string(m.zero_cells) +
                         " cell(s) fitted as zero: they take no part in the statistics, and df " +
                         std::to_string(f.df) + " is " + std::to_string(m.df_adjusted) +
                         " with them counted out");
  }
  if (m.on_boundary > 0) {
    m.warnings.push_back(std::to_string(m.on_boundary) +
                         " estimate(s) of the latent classes on the boundary (0 or 1): counted "
                         "among the free parameters, without standard errors");
  }
  if (unidentified > 0) {
    m.warnings.push_back(std::to_string(unidentified) +
                         " parameter(s) not identified: the information matrix has rank " +
                         std::to_string(f.rank) + " of " + std::to_string(npar) +
                         (m.on_boundary > 0 ? ", less the estimates on the boundary" : ""));
  }
}

// The extended fit's figures and warnings: its face, and the parameters the
// cells off it do not identify.
void complete_figures(Model& m) {
  const FitResult& f = m.fit;
  m.df_adjusted = f.df;
  if (!m.extended.face_found) {
    m.warnings.push_back(
        std::string(m.extended.face_too_large
                        ? "the zeros may leave the maximum-likelihood estimate not to exist, "
                          "and the table is larger than the linear program that finds where "
                          "takes (" +
                              std::to_string(fit::kFaceCells) + " cells)"
                        : "the linear program that finds the cells fitted as zero gave up") +
        ": the cells not found on the face are fitted plainly, estimates that run to "
        "infinity shown where the iterations stopped and counted in df");
  }
  if (m.zero_cells > 0) {
    m.warnings.push_back(std::to_string(m.zero_cells) +
                         " cell(s) fitted as zero: the maximum-likelihood estimate does not exist, "
                         "and the fit is the extended one, df " +
                         std::to_string(f.df) + " on the other cells");
  }
  int hidden = 0;
  for (char e : m.extended.estimable) hidden += e ? 0 : 1;
  if (hidden > 0) {
    m.warnings.push_back(std::to_string(hidden) +
                         " parameter(s) not estimable: the cells not fitted as zero do not "
                         "identify them");
  }
}

}  // namespace

void fit_model(Model& m, engine::Work& work, int threads) {
  if (m.starts.tried > 0) {
    fit_from_starts(m, work);
  } else if (m.job != nullptr) {
    m.fit = fit_counts(m, m.counts(), nullptr, work, threads);
  } else {
    engine::TableProblem problem = table_problem(m, m.counts(), nullptr, threads, fit::kDirectTol);
    const std::vector<std::vector<std::size_t>> margins = zero_margins(m.design);
    problem.groups = &margins;
    m.extended = engine::fit_extended(problem, true);
    m.fit = std::move(m.extended.fit);
    m.extended.fit = FitResult();
    m.zero_cells = m.extended.face_cells;
  }
  const int nj = m.cells();
  const FitResult& f = m.fit;
  if (!m.fitted()) {
    m.warnings.push_back(m.why_not());
    return;
  }
  if (m.incomplete()) {
    incomplete_figures(m);
  } else {
    complete_figures(m);
  }
  m.loglik = poisson_loglik(m.counts(), f.yfit.data(), nj);
  // the parameters the fit identifies: off the face of a complete table, by
  // the information matrix's rank of an incomplete one
  // (a latent class model's free parameters and its total)
  const int k = m.layout.latent_class()              ? m.layout.free_parameters + 1
                : m.incomplete() || m.zero_cells > 0 ? f.rank
                                                     : m.design_rank();
  m.aic_k = k;
  if (m.layout.latent_class()) {
    m.aic_k_counts =
        "the conventional free parameters of a latent class model (class shares and response "
        "probabilities, on the boundary or not) and the total";
  } else if (m.incomplete()) {
    m.aic_k_counts =
        "the rank of the information matrix at the maximum: the parameters the "
        "observed cells identify";
  } else if (m.zero_cells > 0) {
    m.aic_k_counts =
        "the rank of the design over the cells not fitted as zero: the parameters "
        "the extended fit identifies (rank)";
  } else {
    m.aic_k_counts = "the design's columns, its rank over every cell, as R's glm counts them";
    if (f.rank != k) {
      m.aic_k_counts += "; rank (" + std::to_string(f.rank) +
                        ") is the fit's, of the information matrix at the estimates, where "
                        "fitted counts near zero leave columns that the cells identify only "
                        "in the limit";
    }
  }
  m.aic = -2.0 * m.loglik + 2.0 * k;
  m.bic = -2.0 * m.loglik + std::log(static_cast<double>(nj)) * k;
  if (f.score_capped()) {
    m.warnings.push_back("scoring stopped after " + std::to_string(f.nscore) +
                         " iterations without converging: the estimates are those of the last "
                         "iteration");
  }
}

}  // namespace tabfit::compare
