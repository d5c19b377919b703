// The analysis for a terminal: the table of models (parameters, rank, df,
// the three statistics with their P values, log-likelihood, AIC, BIC), the
// Monte Carlo P values when simulated, the analysis of deviance of the pairs
// compared (consecutive ones unless --test chose others), the bootstrap tests
// of the number of latent classes when simulated; with one model, its
// labelled cells and parameters.
#ifndef TABFIT_COMPARE_TEXT_H
#define TABFIT_COMPARE_TEXT_H

#include <ostream>

#include "compare/analysis.h"

namespace tabfit::compare {

void write_text(const Analysis& a, std::ostream& out, int threads = 1);

}  // namespace tabfit::compare

#endif
