// One model of the comparison: the design tabfit-design builds from the
// table's options and the formula, and what its fit found, with the figures
// of the analysis of deviance. A complete table is fitted straight to the
// maximum on its sparse design (engine/tablefit.h); an incomplete one on a job
// record: over latent factors by the engine's scoring from random starts,
// partly classified counts alone by its EM and then scoring.
#ifndef TABFIT_COMPARE_MODEL_H
#define TABFIT_COMPARE_MODEL_H

#include <memory>
#include <string>
#include <vector>

#include "compare/latentclass.h"
#include "compare/starts.h"
#include "core/fitresult.h"
#include "core/jobdata.h"
#include "design/job.h"
#include "design/options.h"
#include "engine/extended.h"
#include "engine/fitjob.h"
#include "engine/tablefit.h"

namespace tabfit::compare {

// The convergence criterion of the scoring of a model over latent factors:
// scoring stops when no parameter moves by more than kConv / 100, and its
// figures are those of the pass before, so tabfit's 0.001 would leave them
// 1e-5 from the maximum; 1e-8 brings them within rounding of it, at the cost
// of a pass or two. (A complete table's fit has its own, fit::kDirectTol.)
constexpr double kConv = 1e-8;

// The sizes tabfit-compare takes: its designs are sparse, and its fits go
// straight to the maximum, so tables far beyond a job script's.
constexpr long kCompareCells = 1L << 22;
constexpr long kCompareParameters = 5000;
design::Sizes compare_sizes();

struct Model {
  design::Job design;
  // An incomplete table's input of the engine's fit (nx complete cells, nj
  // observed ones); null for a complete table.
  std::unique_ptr<JobData> job;
  FitResult fit;
  // A complete table: the cells of the face, fitted as zero exactly by the
  // extended maximum-likelihood fit (engine/extended.h), whose rank and df
  // are fit's; an incomplete one: the cells fitted at or below the zero
  // tolerance.
  int zero_cells = 0;
  int df_adjusted = 0;  // df with those cells counted out, at least 0 (a complete table: df)
  // A complete table: the extended fit's face, the columns independent off
  // it, which are estimable and where the others run (its fit is fit). An
  // incomplete table: every column estimable.
  engine::ExtendedFit extended;
  double loglik = 0.0, aic = 0.0, bic = 0.0;
  // The parameters AIC and BIC count, and what they are, for the document.
  int aic_k = 0;
  std::string aic_k_counts;
  std::vector<std::string> warnings;  // for standard error and the document
  // A model over latent factors: its table incomplete (the observed cells
  // sum over them), fitted by scoring from random starts.
  StartsSummary starts;
  // With one latent factor: its levels in this model's complete table, and
  // the model's number of classes, those levels when the formula uses the
  // factor and 1 when it leaves it out. 0 and 0 otherwise.
  int latent_levels = 0;
  int classes = 0;
  // A latent class model (compare/latentclass.h): its classes and items, its
  // free parameters the conventional count, and the estimates of its fit on
  // the boundary; df, AIC and BIC are those of that count.
  ClassLayout layout;
  int on_boundary = 0;
  // An incomplete table: the covariance of the estimates from the observed
  // information (fit/observedinfo.h), by columns, which its standard errors
  // come from (the fit's own, of scoring's expected information, gives the
  // leverages of the adjusted residuals); empty for a complete table, whose
  // expected information is the observed one.
  std::vector<double> observed_cov;

  bool incomplete() const { return !design.filter.empty(); }
  int cells() const { return static_cast<int>(design.counts.size()); }  // observed cells
  int parameters() const { return static_cast<int>(design.columns.size()); }
  // The column rank of the design over the cells (R's rank): its columns, the
  // builder having left the dependent ones out by the one rank decision.
  int design_rank() const { return parameters(); }
  // R's residual df: cells less that rank.
  int df_cells_minus_rank() const { return cells() - design_rank(); }
  const double* counts() const { return design.counts.data(); }
  // Each cell's offset, log(exposure), added to X beta; null: none.
  const double* offset() const { return design.offset.empty() ? nullptr : design.offset.data(); }
  // Whether it has a fit: the engine's ended without a fault and, from
  // random starts, some start did not fail.
  bool fitted() const { return fit.ok() && (starts.tried == 0 || starts.best >= 0); }
  // Which information the standard errors come from: "observed" or "expected".
  const char* information() const { return observed_cov.empty() ? "expected" : "observed"; }
  // The covariance the standard errors come from.
  const std::vector<double>& error_cov() const {
    return observed_cov.empty() ? fit.cov : observed_cov;
  }
  // Why not, for its row and standard error.
  std::string why_not() const;
};

// The design of a formula on the table of the options (read: its data read
// already, or null to read them); throws design::DesignError for bad input
// (status 2). A model over latent factors is fitted from starts random
// starts drawn from the table's seed (1 if none). threads: of the design's
// building and rank (the same model on any).
Model build_model(const design::Options& table, const std::string& formula, int starts = 1,
                  const design::Table* read = nullptr, int threads = 1);

// The table's options with its one latent factor given classes levels
// (--classes): NAME:classes in place of its declaration; throws
// design::DesignError for a declaration that is not one.
design::Options with_classes(const design::Options& table, int classes);

// The engine's problem of an incomplete model's job, with obs as its counts
// (the observed counts, or a simulated table of as many cells).
engine::Problem model_problem(const Model& m, const double* obs);

// The fit of a model to the counts obs (its own, or a simulated table):
// the extended maximum-likelihood fit for a complete table (its own face,
// which holds the model's, whose cells must be zero in obs), from the
// parameters start (null: from the counts), on up to threads threads,
// without the covariance matrix; for an incomplete table, scoring alone
// from start (partly classified counts without start: the EM fit, then
// scoring, as tabfit's job).
FitResult fit_counts(const Model& m, const double* obs, const double* start, engine::Work& work,
                     int threads = 1, double tol = fit::kDirectTol);

// Fits the model to its observed counts (over latent factors: from each of
// its starts, keeping the best) and fills in its figures and warnings.
void fit_model(Model& m, engine::Work& work, int threads = 1);

// The Poisson log-likelihood of counts y under fitted means mu, as R's logLik
// gives it for a glm: sum of y log mu - mu - lgamma(y + 1), a zero count
// giving -mu.
double poisson_loglik(const double* y, const double* mu, int n);

// The name of a fault of the engine, for the model's row and standard error.
std::string fault_name(const FitResult& fit);

}  // namespace tabfit::compare

#endif
