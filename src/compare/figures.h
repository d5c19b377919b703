// The labelled figures of a fit: for each cell its levels, observed and
// fitted counts, Pearson and adjusted (standardized Pearson) residuals and
// deviance residuals, leverage and Freeman-Tukey deviate; for each parameter
// the term and levels of its column (the scores of its lin() factors apart),
// estimate, standard error (from the observed information for an incomplete
// table: Model::error_cov), z and two-sided P, exp(estimate) and its 95%
// limits, all of that standard error.
//   The adjusted residual is (y - mu) / sqrt(mu (1 - h)), h = mu x' V x the
//   leverage of the cell, V the estimates' covariance of the fit's own
//   (expected) information, that of the hat matrix: R's
//   rstandard(type = "pearson") of the Poisson glm. For an incomplete table
//   the cells are the observed ones and x is the derivative of the cell's
//   fitted count by the parameters over mu (the sum of mu x over its
//   complete cells, over mu). A cell fitted as zero (of a complete table: on
//   the face; of an incomplete one: at or below the zero tolerance) has no
//   residuals (NaN), nor has one whose leverage is 1 (to 1e-8). The
//   leverages of an extended fit are those of its fit to the cells off the
//   face, over the columns it kept. The residuals are stats/residuals.h's.
#ifndef TABFIT_COMPARE_FIGURES_H
#define TABFIT_COMPARE_FIGURES_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compare/model.h"
#include "stats/residuals.h"

namespace tabfit::compare {

using Levels = std::vector<std::pair<std::string, std::string>>;  // factor, level

struct CellFigures {
  Levels levels;
  double observed, fitted, pearson, deviance, adjusted, leverage, ft;
};

// The scores of a lin() factor of a parameter's column, level by level.
struct LinScores {
  std::string factor;
  std::vector<std::pair<std::string, double>> scores;  // level, score
};

struct ParameterFigures {
  std::string term;  // "hair:eye", "mean" for the constant
  std::string name;  // "hair=Brown:eye=Blue", "constant"
  Levels levels;     // of the parts with a level (not lin())
  std::vector<LinScores> scores;
  // Estimable: the cells off the face identify it; otherwise estimate, se,
  // z, p, exp, lower and upper are NaN and direction says where it runs
  // (+1, -1; 0: neither way alone).
  bool estimable = true;
  int direction = 0;
  double estimate, se, z, p;
  double exp, lower, upper;  // exp(estimate) and its 95% limits
};

// The figures of any cell, the leverages computed first on up to threads
// threads; figures() may be called from several threads at once.
class CellSource {
 public:
  CellSource(const Model& m, int threads = 1);
  std::size_t size() const;
  void figures(std::size_t i, CellFigures& c) const;

 private:
  const Model& m_;
  std::vector<double> h_;  // leverages
};

// Calls use with the figures of each cell in turn (the same object, its
// contents replaced), the leverages computed first on up to threads threads.
void for_each_cell(const Model& m, const std::function<void(const CellFigures&)>& use,
                   int threads = 1);
// Every cell's figures at once (tables that are not large: the plot, the tests).
std::vector<CellFigures> cell_figures(const Model& m);
std::vector<ParameterFigures> parameter_figures(const Model& m);

}  // namespace tabfit::compare

#endif
