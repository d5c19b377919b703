// The limits of a job, and element access to the matrices stored by columns.
// The job's storage and the routines' working storage are sized by the job,
// within these limits; a job beyond them is refused before anything is
// touched.
#ifndef TABFIT_CORE_LIMITS_H
#define TABFIT_CORE_LIMITS_H

namespace tabfit {

constexpr int kMaxCells = 20000;  // cells of the complete and of the observed table, design rows,
                                  // scatter entries
constexpr int kMaxParams = 1000;  // parameters, columns of the design matrix
// The job's storage is never smaller than this, so that every job within it
// keeps the behaviour of fixed arrays of this size; the literal evaluations
// of the tests hold jobs up to it.
constexpr int kBaseStorage = 100;

constexpr int IMAX = 100;      // cells of the collapsed table (largest scatter value)
constexpr int BOOTMAX = 1000;  // bootstrap samples
constexpr int LABELLEN = 10;   // a term name or a word of a statement line

// The normal quantile of every 95% limit of the reports, a single-precision
// constant widened to double (1.9600000381469727).
constexpr double kZ95 = static_cast<double>(1.96f);

// Element (i, k), 1-based, of a matrix stored by columns with leading dimension ld.
inline double& at(double* m, int ld, int i, int k) { return m[(k - 1) * ld + (i - 1)]; }
inline double at(const double* m, int ld, int i, int k) { return m[(k - 1) * ld + (i - 1)]; }

}  // namespace tabfit

#endif
