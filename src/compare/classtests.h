// The tests of the number of latent classes: each simulated nested pair of
// models of one latent factor whose numbers of classes differ (a formula
// that leaves the factor out is one class; --classes gives each model its
// own), with the likelihood-ratio statistic, the difference in G2, and its
// parametric-bootstrap P value: tables drawn from the fit of fewer classes,
// each refitted by both models from their starts.
#ifndef TABFIT_COMPARE_CLASSTESTS_H
#define TABFIT_COMPARE_CLASSTESTS_H

#include <string>
#include <vector>

#include "compare/analysis.h"

namespace tabfit::compare {

struct ClassTest {
  int fewer = 0, more = 0;          // model indices, 0-based: fewer classes, more
  int classes[2] = {0, 0};          // of each
  double lr = 0.0;                  // the fewer's G2 less the more's
  int ddf = 0;                      // the difference of their df
  const SimulatedP* sim = nullptr;  // its bootstrap P, the tables and failed refits
};

// In the order of the comparisons; none unless the analysis was simulated.
std::vector<ClassTest> class_tests(const Analysis& a);

// A model's name in the tables: its formula, and with --classes the levels
// of its latent factor, "X*(A+B) (X:2)".
std::string model_label(const Analysis& a, int k);

}  // namespace tabfit::compare

#endif
