// printsummary: the problem summary between the echo of the script and the
// results: cell counts, parameters, criterion and fitting method.
#ifndef TABFIT_INPUT_SUMMARY_H
#define TABFIT_INPUT_SUMMARY_H

namespace tabfit::input {

void printsummary(int nx, int nj, int npar, double conv, int method);

}  // namespace tabfit::input

#endif
