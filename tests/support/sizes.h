// The sizes of the fixed arrays the tests build their jobs and matrices in:
// the base storage of a job, within which its behaviour is that of arrays of
// these sizes.
#ifndef TABFIT_TESTS_SUPPORT_SIZES_H
#define TABFIT_TESTS_SUPPORT_SIZES_H

#include "core/limits.h"

namespace tabfit {

constexpr int MAXCELL = kBaseStorage;    // cells
constexpr int MAXPAR = kBaseStorage;     // parameters
constexpr int MAXSCAT = kBaseStorage;    // scatter entries
constexpr int LDC = kBaseStorage;        // leading dimension of a design
constexpr int NCOLC = kBaseStorage + 1;  // its columns with the EM spare column

}  // namespace tabfit

#endif
