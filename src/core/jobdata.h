// JobData: everything a script gives one job, in fixed-size arrays: sizes,
// options, the design, the counts, the collapse and the bootstrap asked for.
// The program holds one record, read by the statement reader and not altered
// by fitting: what a fit finds is a FitResult (core/fitresult.h), what the
// bootstrap finds a value of its own.
//
// Storage is 0-based: cell i (numbered from 1 in the report) is element i - 1.
// Matrices are stored by columns with leading dimension 100: the design value
// c(i, k) of complete cell i for parameter k is c[(k - 1) * 100 + (i - 1)].
#ifndef TABFIT_CORE_JOBDATA_H
#define TABFIT_CORE_JOBDATA_H

#include "core/defaults.h"
#include "core/limits.h"

namespace tabfit {

struct JobData {
  // Sizes and counts.
  int nx;     // cells of the complete table, on which the model is fitted
  int nj;     // cells of the observed table
  int nrow;   // rows of the design matrix given by the model statement
  int npar;   // parameters: columns of c in use
  int ncoll;  // entries of the scatter vector; 0: no collapsed table
  int nboot;  // bootstrap samples; 0: no bootstrap

  // Options, flags and codes.
  int istat;    // model 1 + data 2 + cells 4, added once per statement
  int method;   // 1 hybrid, 2 scoring only, 3 EM (then scoring)
  int maxem;    // limit on EM iterations; emfit turns 0 into 1
  double conv;  // convergence criterion
  int iprint;   // print level: 0 none, 1 fitting trace, 2 also IPF sweeps
  int icov;     // 1: print the covariance matrix
  int ifull;    // 1: print the full (complete) table
  int iodds;    // 1: odds ratio of four collapsed cells
  int iprop;    // 1: proportion a / (a + b)
  int icase;    // 1: case-weighted proportion 2a / (2a + b)
  int bootsc;   // 1: bootstrap refits by EM, starting values and scoring; 0: by EM

  // Input arrays.
  double obs[MAXCELL];            // observed counts
  int filter[MAXCELL];            // observed cell (1..nj) of each complete cell
  double c[LDC * NCOLC];          // design matrix as read (the EM fit prepares a copy)
  double beta[MAXPAR];            // the start statement's parameters, where scoring alone starts
  char labels[MAXPAR][LABELLEN];  // term name of each design column as read
  int sel[MAXPAR];                // design column (as read) of each parameter
  int scatter[MAXSCAT];           // collapsed cell of each complete cell; <= 0 leaves it out
  int propij[2];                  // the two collapsed cells of the proportion
  int oddscell[4];                // the four collapsed cells of the odds ratio

  long long tstart;  // clock reading at the start of the job, whole seconds
  int seed;          // the seed statement's seed of the generator; 0: the clock's
  int nstatements;   // statements carried out (comments and blank lines not counted)

  // Where the script gave its statements, for the messages on standard error:
  // line numbers from 1, 0 where none was given.
  int line_model, line_data, line_cells;  // the last statement of each kind
  int line_collapse, line_boot;
  int line_repeat;  // the first model, data or cells statement that repeats one
  int line_first;   // the statement it repeats
  int kind_repeat;  // its kind: 1 model, 2 data, 4 cells (as istat counts them)
};

// Everything zero or blank, then the job's defaults: hybrid method, criterion
// 0.001 (single precision), refits by scoring, blank term names, sel(i) = i,
// propij = (1, 2), oddscell = (1, 2, 3, 4).
void set_defaults(JobData& job);

}  // namespace tabfit

#endif
