// fitjob: one fit of a log-linear model to a table, from the design and the
// counts to a FitResult: the EM fit with IPF (from a table of ones, or from a
// table the caller gives), least-squares starting values from its logarithms,
// and Fisher scoring, as the steps say. Used by the job's main fit, by every
// bootstrap refit, and by any front end that fits in process.
//   problem: what is fitted, read and never altered; its design is copied into
//   work before the EM fit prepares it.
//   work: the caller's storage; its contents on entry do not matter, except
//   the evaluations chosen in work.routines and, with start.reuse_design, the
//   design that work's last EM fit prepared.
//   observer (if any): told as each step begins and ends, and of the
//   iterations of the EM fit (when em_trace is 1 or more) and of scoring (when
//   score_trace is) as fit/trace.h describes, for a trace.
// Sizes beyond the limits end the fit in fault 4 before anything is read;
// storage that cannot be had, whenever it is asked for, ends it in fault 4
// with short_of_storage set, and nothing else of the result.
// The result: fault 0 and the statistics (total, df, G2, X2, Freeman-Tukey)
// when every step succeeded. On a fault the steps stop there, unless
// problem.go_on_after_fault: then every step runs on what the one before it
// left, and the result is that of the last step (the bootstrap's refits
// always ran so), with the statistics of its tables. beta and cov are those
// of the scoring run, empty when scoring did not run.
#ifndef TABFIT_ENGINE_FITJOB_H
#define TABFIT_ENGINE_FITJOB_H

#include <vector>

#include "core/fitresult.h"
#include "core/jobdata.h"
#include "core/limits.h"
#include "fit/trace.h"
#include "fit/workspace.h"

namespace tabfit::engine {

// Which steps run: the EM fit, then starting values and scoring; scoring
// alone, from given parameters; or the EM fit alone.
enum class Steps { em_then_score, score_only, em_only };

// The fit's input, referenced and never altered.
struct Problem {
  int nx = 0;                   // complete cells
  int nj = 0;                   // observed cells
  int nrow = 0;                 // design rows
  int npar = 0;                 // parameters
  const int* filter = nullptr;  // observed cell (1..nj) of each complete cell
  const double* obs = nullptr;  // observed counts
  const double* c = nullptr;    // design, by columns, leading dimension ldc
  int ldc = 0;                  // at least nrow and nx
  Steps steps = Steps::em_then_score;
  int maxem = 0;                   // EM iterations (0 is taken as 1)
  double conv = kDefaultConv;      // convergence criterion
  int em_trace = 0;                // the EM fit's trace level (0: none)
  int score_trace = 0;             // scoring's trace level
  bool go_on_after_fault = false;  // run every step whatever the one before found
  bool keep_design = true;         // keep the prepared design for refits (else it is given
                                   // back before scoring)
};

// The main fit of a job: its design, counts and options.
Problem main_problem(const JobData& job);

// Where the fit starts.
struct Start {
  const double* xfit = nullptr;  // complete table the EM fit starts from (nx); null: ones
  const double* beta = nullptr;  // parameters scoring alone starts from (npar); null: zeros
  bool reuse_design = false;     // take the design work's last EM fit prepared, if it has one
};

// Told as the steps of a fit begin and end, and of their iterations.
class FitObserver : public fit::IterationObserver {
 public:
  virtual ~FitObserver() = default;
  virtual void em_begins() {}
  virtual void em_ends(const FitResult& so_far) { (void)so_far; }
  virtual void scoring_begins() {}
  virtual void scoring_ends(const FitResult& so_far) { (void)so_far; }
};

// The fit's storage: the routines' own, and the design as the EM fit prepares
// it; sized by the job, and kept for the next fit.
struct Work {
  fit::FitWork routines;
  std::vector<double> design;  // the EM fit's copy of the design, ldc x (npar + 1)
  bool prepared = false;       // design holds what the last EM fit prepared
  std::vector<double> beta;    // responses of the starting values, then the parameters
  std::vector<double> cov;     // scoring's covariance matrix, npar x npar

  // Gives back the storage of the prepared design, when no refit will take
  // it (a job without a bootstrap): at the limits it is the size of the job's.
  void release_design() {
    std::vector<double>().swap(design);
    prepared = false;
  }
  // Gives back scoring's matrices and decompositions, when no refit will
  // take them: beyond 100 cells they are as large as the design.
  void release_scoring() { fit::release(routines.score); }
};

FitResult fitjob(const Problem& problem, const Start& start, Work& work,
                 FitObserver* observer = nullptr);

// The total of the observed counts as the running sums cumtot(1..nj) truncated
// to int give it (each sum kept within the int range); cumtot may be null.
int observed_total(const double* obs, int nj, int* cumtot);

}  // namespace tabfit::engine

#endif
