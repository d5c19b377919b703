#include "compare/model.h"

#include <cmath>

#include "compare/colspace.h"
#include "core/defaults.h"
#include "core/faults.h"
#include "design/error.h"

namespace tabfit::compare {

Model build_model(const design::Options& table, const std::string& formula) {
  design::Options o = table;
  o.model = formula;
  o.every_column_used = false;  // a model may leave a factor's effects out
  Model m;
  m.design = design::build_job(o);
  const design::Job& d = m.design;
  if (!d.filter.empty()) {
    throw design::DesignError{"--model '" + formula +
                              "': partly classified counts make an incomplete table, which "
                              "tabfit-compare does not fit; write the job with tabfit-design"};
  }
  m.job = std::make_unique<JobData>();
  JobData& job = *m.job;
  set_defaults(job);
  job.conv = kConv;
  const int n = static_cast<int>(d.design.size());
  const int p = static_cast<int>(d.columns.size());
  job.nx = job.nj = job.nrow = n;
  job.npar = p;
  job.hold_counts(n);
  job.hold_cells(n);
  job.hold_design(n, p);
  for (int i = 0; i < n; ++i) {
    job.filter[i] = i + 1;
    job.obs[i] = d.counts[static_cast<std::size_t>(i)];
    for (int k = 0; k < p; ++k) job.design(i + 1, k + 1) = d.design[i][k];
  }
  m.design_rank = column_rank(d.design);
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

engine::Problem model_problem(const Model& m, const double* obs) {
  engine::Problem p = engine::main_problem(*m.job);
  p.obs = obs;
  return p;
}

double poisson_loglik(const double* y, const double* mu, int n) {
  double l = 0.0;
  for (int i = 0; i < n; ++i) {
    l += y[i] == 0.0 ? -mu[i] : y[i] * std::log(mu[i]) - mu[i] - std::lgamma(y[i] + 1.0);
  }
  return l;
}

std::string fault_name(const FitResult& fit) { return fault_message(fit.fault); }

void fit_model(Model& m, engine::Work& work) {
  const JobData& job = *m.job;
  m.fit = engine::fitjob(model_problem(m, job.obs.data()), engine::Start{}, work);
  const FitResult& f = m.fit;
  if (!f.ok()) {
    m.warnings.push_back(fault_name(f));
    return;
  }
  for (int i = 0; i < job.nj; ++i) m.zero_cells += f.yfit[i] <= kZeroTol ? 1 : 0;
  m.df_adjusted = std::max(0, job.nj - m.zero_cells - f.rank);
  m.loglik = poisson_loglik(job.obs.data(), f.yfit.data(), job.nj);
  m.aic = -2.0 * m.loglik + 2.0 * m.design_rank;
  m.bic = -2.0 * m.loglik + std::log(static_cast<double>(job.nj)) * m.design_rank;
  if (m.zero_cells > 0) {
    m.warnings.push_back(std::to_string(m.zero_cells) +
                         " cell(s) fitted as zero: they take no part in the statistics, and df " +
                         std::to_string(f.df) + " is " + std::to_string(m.df_adjusted) +
                         " with them counted out");
  }
  if (f.rank < job.npar) {
    m.warnings.push_back(std::to_string(job.npar - f.rank) +
                         " parameter(s) not identified: the information matrix has rank " +
                         std::to_string(f.rank) + " of " + std::to_string(job.npar));
  }
  if (f.ipf_capped) m.warnings.push_back("the EM fit stopped at its bound on IPF sweeps");
  if (f.score_capped()) {
    m.warnings.push_back("scoring stopped after " + std::to_string(f.nscore) +
                         " iterations without converging: the estimates are those of the last "
                         "iteration");
  }
}

}  // namespace tabfit::compare
