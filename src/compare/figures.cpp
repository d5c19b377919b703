#include "compare/figures.h"

#include <cmath>

#include "core/defaults.h"
#include "design/element.h"
#include "stats/gof.h"
#include "stats/tail.h"

namespace tabfit::compare {

namespace {

// A leverage this close to 1 is 1: the cell is fitted exactly whatever its
// count (a saturated model), and its adjusted residual is not defined.
constexpr double kLeverageOne = 1e-8;

}  // namespace

namespace {

// g' V g over the nonzero values of g (columns col, values val).
double quadratic(const FitResult& f, const int* col, const double* val, int n) {
  double h = 0.0;
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) h += val[a] * f.covariance(col[a] + 1, col[b] + 1) * val[b];
  }
  return h;
}

}  // namespace

std::vector<CellFigures> cell_figures(const Model& m) {
  const design::Job& d = m.design;
  const FitResult& f = m.fit;
  const int p = m.parameters();
  const int nj = m.cells();
  const bool incomplete = m.incomplete();
  const std::vector<design::Factor>& factors = incomplete ? d.observed_factors : d.factors;
  // The leverage of an observed cell is d' V d / mu, d the derivatives of its
  // fitted count by the parameters: mu x for a cell of a complete table (so
  // mu x' V x), the sum of mu x over its complete cells for an incomplete one.
  // g holds that sum; a complete table's cell takes its design row.
  std::vector<std::vector<double>> g;
  if (incomplete) {
    g.assign(static_cast<std::size_t>(nj), std::vector<double>(static_cast<std::size_t>(p), 0.0));
    for (std::size_t i = 0; i < d.design.rows(); ++i) {
      std::vector<double>& gj = g[static_cast<std::size_t>(d.filter[i] - 1)];
      const double w = f.xfit[i];
      const std::vector<int> row = d.design.dense_row(i);
      for (int a = 0; a < p; ++a) gj[static_cast<std::size_t>(a)] += w * row[static_cast<std::size_t>(a)];
    }
  }
  std::vector<int> col(static_cast<std::size_t>(p)), all(static_cast<std::size_t>(p));
  for (int a = 0; a < p; ++a) all[static_cast<std::size_t>(a)] = a;
  std::vector<double> val(static_cast<std::size_t>(p));
  const double* obs = m.counts();
  std::vector<CellFigures> cells;
  for (int i = 0; i < nj; ++i) {
    CellFigures c;
    const design::Cell& cell = incomplete ? d.observed_cells[static_cast<std::size_t>(i)]
                                          : d.cells.kept[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < factors.size(); ++k) {
      c.levels.emplace_back(factors[k].name, factors[k].levels[static_cast<std::size_t>(cell[k])]);
    }
    const double y = obs[i];
    const double mu = f.yfit[static_cast<std::size_t>(i)];
    c.observed = y;
    c.fitted = mu;
    c.pearson = c.adjusted = c.ft = std::nan("");
    if (mu > kZeroTol) {
      c.pearson = (y - mu) / std::sqrt(mu);
      c.ft = stats::ftdeviate(y, mu);
      double h;  // g' V g
      if (incomplete) {
        h = quadratic(f, all.data(), g[static_cast<std::size_t>(i)].data(), p) / mu;
      } else {
        const int n = d.design.row(static_cast<std::size_t>(i), col.data(), val.data());
        h = quadratic(f, col.data(), val.data(), n) * mu;
      }
      if (h < 1.0 - kLeverageOne) c.adjusted = (y - mu) / std::sqrt(mu * (1.0 - h));
    }
    cells.push_back(c);
  }
  return cells;
}

std::vector<ParameterFigures> parameter_figures(const Model& m) {
  const design::Job& d = m.design;
  const FitResult& f = m.fit;
  std::vector<ParameterFigures> params;
  for (std::size_t k = 0; k < d.columns.size(); ++k) {
    const design::Column& col = d.columns[k];
    ParameterFigures p;
    p.term = design::term_name(col.term, d.factors);
    p.name = design::column_name(col, d.factors);
    for (std::size_t j = 0; j < col.term.size(); ++j) {
      const design::Element e = design::decode_element(col.term[j]);
      p.levels.emplace_back(design::element_name(e, d.factors),
                            design::element_level(e, col.levels[j], d.factors));
    }
    const int i = static_cast<int>(k) + 1;
    p.estimate = f.beta.empty() ? std::nan("") : f.beta[k];
    const double var = f.beta.empty() ? std::nan("") : f.covariance(i, i);
    p.se = var >= 0.0 ? std::sqrt(var) : std::nan("");
    p.z = p.se > 0.0 ? p.estimate / p.se : std::nan("");
    p.p = stats::normal_two_sided(p.z);
    params.push_back(p);
  }
  return params;
}

}  // namespace tabfit::compare
