// JobData: everything a script gives one job: sizes, options, the design,
// the counts, the collapse and the bootstrap asked for. The program holds one
// record, read by the statement reader and not altered by fitting: what a fit
// finds is a FitResult (core/fitresult.h), what the bootstrap finds a value of
// its own.
//
// Storage is 0-based (cell i, numbered from 1 in the report, is element
// i - 1) and sized by the job, never below kBaseStorage elements (and design
// columns), so that a job within those sizes sees its arrays as they always
// were: elements beyond what the statements gave hold the defaults. The
// design is stored by columns with leading dimension ldc: the value c(i, k)
// of design row i for parameter k is c[(k - 1) * ldc + (i - 1)]; the storage
// has ncolc columns.
#ifndef TABFIT_CORE_JOBDATA_H
#define TABFIT_CORE_JOBDATA_H

#include <cstddef>
#include <vector>

#include "core/defaults.h"
#include "core/limits.h"

namespace tabfit {

struct JobData {
  // Sizes and counts.
  int nx = 0;     // cells of the complete table, on which the model is fitted
  int nj = 0;     // cells of the observed table
  int nrow = 0;   // rows of the design matrix given by the model statement
  int npar = 0;   // parameters: columns of c in use
  int ncoll = 0;  // entries of the scatter vector; 0: no collapsed table
  int nboot = 0;  // bootstrap samples; 0: no bootstrap

  // Options, flags and codes.
  int istat = 0;               // model 1 + data 2 + cells 4, added once per statement
  int method = 1;              // 1 hybrid, 2 scoring only, 3 EM (then scoring)
  int maxem = 0;               // limit on EM iterations; emfit turns 0 into 1
  double conv = kDefaultConv;  // convergence criterion
  int iprint = 0;              // print level: 0 none, 1 fitting trace, 2 also IPF sweeps
  int icov = 0;                // 1: print the covariance matrix
  int ifull = 0;               // 1: print the full (complete) table
  int iodds = 0;               // 1: odds ratio of four collapsed cells
  int iprop = 0;               // 1: proportion a / (a + b)
  int icase = 0;               // 1: case-weighted proportion 2a / (2a + b)
  int bootsc = 1;              // 1: bootstrap refits by EM, starting values and scoring; 0: by EM

  // Input arrays.
  std::vector<double> obs;         // observed counts
  std::vector<int> filter;         // observed cell (1..nj) of each complete cell
  int ldc = 0;                     // leading dimension of c
  int ncolc = 0;                   // columns of c's storage
  std::vector<double> c;           // design matrix as read (the EM fit prepares a copy)
  std::vector<double> beta;        // the start statement's parameters, where scoring alone starts
  std::vector<char> labels;        // term name of each design column as read, LABELLEN each
  std::vector<int> sel;            // design column (as read) of each parameter
  std::vector<int> scatter;        // collapsed cell of each complete cell; <= 0 leaves it out
  int propij[2] = {1, 2};          // the two collapsed cells of the proportion
  int oddscell[4] = {1, 2, 3, 4};  // the four collapsed cells of the odds ratio

  long long tstart = 0;  // clock reading at the start of the job, whole seconds
  int seed = 0;          // the seed statement's seed of the generator; 0: the clock's
  int nstatements = 0;   // statements carried out (comments and blank lines not counted)

  // Where the script gave its statements, for the messages on standard error:
  // line numbers from 1, 0 where none was given.
  int line_model = 0, line_data = 0, line_cells = 0;  // the last statement of each kind
  int line_collapse = 0, line_boot = 0;
  int line_repeat = 0;  // the first model, data or cells statement that repeats one
  int line_first = 0;   // the statement it repeats
  int kind_repeat = 0;  // its kind: 1 model, 2 data, 4 cells (as istat counts them)

  // The term name of design column col (1-based), LABELLEN characters.
  const char* label(int col) const { return labels.data() + (col - 1) * LABELLEN; }
  char* label(int col) { return labels.data() + (col - 1) * LABELLEN; }
  // Element (i, k), 1-based, of the design.
  double& design(int i, int k) { return c[(k - 1) * static_cast<std::size_t>(ldc) + (i - 1)]; }
  double design(int i, int k) const { return c[(k - 1) * static_cast<std::size_t>(ldc) + (i - 1)]; }

  // Storage for n observed counts, n complete cells (filter), a design of
  // rows x columns (with its term names, column choices and start values),
  // n scatter entries: grown to at least the size asked and kBaseStorage,
  // keeping every element and giving new ones their defaults. std::bad_alloc
  // when the storage cannot be had (the record is then as it was).
  void hold_counts(int n);
  void hold_cells(int n);
  void hold_design(int rows, int columns);
  void hold_scatter(int n);
};

// The job's defaults: everything zero or blank, hybrid method, criterion
// 0.001 (single precision), refits by scoring, the storage of kBaseStorage
// elements with blank term names and sel(i) = i, propij = (1, 2), oddscell =
// (1, 2, 3, 4).
void set_defaults(JobData& job);

}  // namespace tabfit

#endif
