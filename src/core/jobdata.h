// JobData: everything one job knows, in fixed-size arrays. There is exactly one
// record, in static storage, owned by the program and run by the job driver;
// every routine receives the items it needs by reference.
//
// Storage is 0-based: cell i (numbered from 1 in the report) is element i - 1.
// Matrices are stored by columns with leading dimension 100: the design value
// c(i, k) of complete cell i for parameter k is c[(k - 1) * 100 + (i - 1)].
#ifndef TABFIT_CORE_JOBDATA_H
#define TABFIT_CORE_JOBDATA_H

#include "core/limits.h"

namespace tabfit {

// The single-precision criterion 0.001 widened to double.
constexpr double kDefaultConv = static_cast<double>(0.001f);

struct JobData {
  // Sizes and counts.
  int nx;     // cells of the complete table, on which the model is fitted
  int nj;     // cells of the observed table
  int nrow;   // rows of the design matrix given by the model statement
  int npar;   // parameters: columns of c in use
  int npar1;  // npar + 1: the column of c that takes the EM spare column
  int ncoll;  // entries of the scatter vector; 0: no collapsed table
  int ncell;  // cells of the collapsed table: the largest scatter value
  int nboot;  // bootstrap samples; 0: no bootstrap
  int rank;   // rank of the information matrix found by scoring
  int df;     // degrees of freedom, nj - rank
  int total;  // total of the observed counts, cumtot(nj)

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
  int ifault;   // fault code of the last fitting step

  // Input arrays.
  double obs[MAXCELL];            // observed counts
  int filter[MAXCELL];            // observed cell (1..nj) of each complete cell
  double c[LDC * NCOLC];          // design matrix; altered in place by the EM fit
  double ccopy[LDC * NCOLC];      // unaltered copy of c for starting values and scoring
  char labels[MAXPAR][LABELLEN];  // term name of each design column as read
  int sel[MAXPAR];                // design column (as read) of each parameter
  int scatter[MAXSCAT];           // collapsed cell of each complete cell; <= 0 leaves it out
  int propij[2];                  // the two collapsed cells of the proportion
  int oddscell[4];                // the four collapsed cells of the odds ratio

  // Fit results and statistics.
  double xfit[MAXCELL];      // fitted complete table
  double yfit[MAXCELL];      // fitted observed table
  double beta[MAXCELL];      // parameters; log xfit on entry to the starting values
  double cov[LDC * MAXPAR];  // covariance matrix of the estimates
  double gsq, xsq, ftsq;     // likelihood-ratio, Pearson, Freeman-Tukey chi-squares
  int cumtot[MAXCELL];       // running totals of the observed counts, truncated
  double coll[IMAX];         // collapsed table of fitted counts

  // Bootstrap storage.
  double bobs[MAXCELL];          // the current resampled observed table
  double gsqb[BOOTMAX];          // likelihood-ratio chi-square of each sample
  int bidx[BOOTMAX];             // order of gsqb after the index sort (1-based values)
  double bcoll[IMAX * BOOTMAX];  // collapsed fit of sample b, cell i: [(i - 1) * BOOTMAX + b - 1]
  double bmean[IMAX];            // sum, then mean, per collapsed cell
  double bse[IMAX];              // sum of squared deviations, then standard error
  double lorb[BOOTMAX];          // log odds ratio of each sample
  double propb[BOOTMAX];         // proportion of each sample
  double lormean, lorse, propmean, propse;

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
