// tabfit-compare: fits several log-linear models to one table, in process,
// and prints the analysis of deviance; with --simulate, Monte Carlo P values.
#include "compare/program.h"
#include "core/frontend.h"

int main(int argc, char** argv) {
  const tabfit::Frontend front("tabfit-compare");
  return front.guard([&] { return tabfit::compare::run_compare(argc, argv); });
}
