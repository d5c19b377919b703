// The parts of a fit's document that both fitting commands write in one
// shape: tabfit at the top of its document, tabfit-compare under each
// model's "fit" (doc/json.md, "One shape for a fit"; doc/tabfit.schema.json
// holds it as $defs). Each command fills these values from its own fit;
// each function here writes one part.
//   cells: per observed cell (numbered from 1) its levels (factor -> level;
//   none for a job script, whose cells are numbers), the observed and fitted
//   counts, the Pearson, deviance and adjusted residuals, the leverage and
//   the Freeman-Tukey deviate; a residual or leverage that is not defined
//   (a cell fitted as zero, an adjusted residual of leverage 1) null, with
//   no note.
//   parameters: per parameter (numbered from 1) its design column, term,
//   name, the levels of its factors, the scores of its lin() factors
//   (factor -> level -> score), whether it is estimable (and if not, which
//   way it runs), estimate, standard error, z, P, exp(estimate) and the 95%
//   limits of exp(estimate).
//   covariance: the parameters' names and the matrix by parameter number.
//   factors: per factor its levels, reference level (null: none), whether
//   it is latent (not a column of the data), and its scores.
//   gof: the three statistics, their P values and df.
#ifndef TABFIT_DOCUMENT_FIT_H
#define TABFIT_DOCUMENT_FIT_H

#include <string>
#include <utility>
#include <vector>

#include "document/numbers.h"
#include "stats/residuals.h"

namespace tabfit::document {

using Levels = std::vector<std::pair<std::string, std::string>>;  // factor, level

struct Cell {
  int number = 0;
  Levels levels;
  double observed = 0.0, fitted = 0.0, leverage = 0.0;
  stats::CellResiduals residuals{};
};

struct Scores {
  std::string factor;
  std::vector<std::pair<std::string, double>> scores;  // level, score
};

struct Parameter {
  int number = 0, column = 0;
  std::string term, name;
  Levels levels;
  std::vector<Scores> scores;
  bool estimable = true;
  int direction = 0;  // not estimable: +1, -1 where it runs, 0 neither way alone
  stats::EstimateFigures figures{};
};

struct Factor {
  std::string name;
  std::vector<std::string> levels;
  int reference = -1;  // the reference level's index, -1: none
  bool latent = false;
  std::vector<double> scores;  // one per level
};

struct Gof {
  int df = 0;
  double g2 = 0.0, g2_p = 0.0, x2 = 0.0, x2_p = 0.0, ft = 0.0, ft_p = 0.0;
};

// One cell's object; set_cell refills an object of the same keys, for a
// writer of many cells that keeps one.
Json cell_json(const Cell& c, Numbers& num);
void set_cell(Json& item, const Cell& c, Numbers& num);

Json parameters_json(const std::vector<Parameter>& params, Numbers& num);
Json factors_json(const std::vector<Factor>& factors);
Json gof_json(const Gof& g, Numbers& num, const std::string& at);

// The covariance's object: names (the parameters' names in order) and, as
// "matrix", one row_json per parameter; matrix: that array, or what stands
// for it in a document written a piece at a time.
// at(i, k): the element of parameters i and k, from 1.
template <class At>
Json covariance_row(int i, int n, const At& at, Numbers& num, const std::string& where) {
  Json row = Json::array();
  for (int k = 1; k <= n; ++k) {
    row.push_back(
        num(at(i, k), where + "[" + std::to_string(i - 1) + "][" + std::to_string(k - 1) + "]"));
  }
  return row;
}
Json covariance_json(const std::vector<Parameter>& params, Json matrix);

}  // namespace tabfit::document

#endif
