// The fixed sizes of a job, and element access to the matrices stored by
// columns. Nothing is allocated at run time: every array of the job and of the
// routines' working storage has one of these sizes.
#ifndef TABFIT_CORE_LIMITS_H
#define TABFIT_CORE_LIMITS_H

namespace tabfit {

constexpr int MAXCELL = 100;   // cells of the complete and of the observed table
constexpr int MAXPAR = 100;    // parameters, columns of the design matrix
constexpr int MAXSCAT = 100;   // entries of the scatter vector
constexpr int IMAX = 100;      // cells of the collapsed table (largest scatter value)
constexpr int BOOTMAX = 1000;  // bootstrap samples
constexpr int LABELLEN = 10;   // a term name or a word of a statement line
constexpr int LDC = 100;       // leading dimension of c, ccopy and cov
constexpr int NCOLC = 101;     // columns of c: the parameters and the EM spare column

// The normal quantile of every 95% limit of the reports, a single-precision
// constant widened to double (1.9600000381469727).
constexpr double kZ95 = static_cast<double>(1.96f);

// Element (i, k), 1-based, of a matrix stored by columns with leading dimension ld.
inline double& at(double* m, int ld, int i, int k) { return m[(k - 1) * ld + (i - 1)]; }
inline double at(const double* m, int ld, int i, int k) { return m[(k - 1) * ld + (i - 1)]; }

}  // namespace tabfit

#endif
