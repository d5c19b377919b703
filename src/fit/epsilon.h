// machine_epsilon: the machine epsilon of double precision, found at run time
// as the generalized inverse's rank tolerance takes it: halve e from 1 while
// 1 + e still differs from 1; epsilon is then 2e, the smallest power of two
// whose sum with 1 is not 1 (2^-52 in IEEE double arithmetic). Every rank
// decision of the program (the decomposition's inverse and the direct inverse
// of a diagonal matrix) uses this one value.
#ifndef TABFIT_FIT_EPSILON_H
#define TABFIT_FIT_EPSILON_H

namespace tabfit::fit {

double machine_epsilon();

}  // namespace tabfit::fit

#endif
