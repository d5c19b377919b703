#include "compare/figures.h"

#include <cmath>

#include "core/blocks.h"
#include "core/defaults.h"
#include "design/element.h"
#include "design/longtable.h"
#include "stats/gof.h"
#include "stats/tail.h"

namespace tabfit::compare {

namespace {

// g' V g over the nonzero values of g (columns col, values val), V
// symmetric: each pair of columns once; a column whose variance is NaN (the
// fit left it out, at 0) takes no part.
double quadratic(const FitResult& f, const int* col, const double* val, int n) {
  const std::size_t p = f.beta.size();
  const double* v = f.cov.data();
  double h = 0.0;
  for (int a = 0; a < n; ++a) {
    const double* va = v + static_cast<std::size_t>(col[a]) * p;
    if (std::isnan(va[col[a]])) continue;
    double s = 0.0;
    for (int b = a + 1; b < n; ++b) {
      if (!std::isnan(v[static_cast<std::size_t>(col[b]) * p + col[b]])) s += va[col[b]] * val[b];
    }
    h += val[a] * (va[col[a]] * val[a] + 2.0 * s);
  }
  return h;
}

// The leverage of each observed cell: d' V d / mu, d the derivatives of its
// fitted count by the parameters: mu x for a cell of a complete table (so
// mu x' V x), the sum of mu x over its complete cells for an incomplete one.
// Cells fitted at or below the zero tolerance: NaN. Each cell on its own, in
// blocks of cells on up to threads threads.
std::vector<double> leverages(const Model& m, int threads) {
  const design::Job& d = m.design;
  const FitResult& f = m.fit;
  const int p = m.parameters();
  const std::size_t nj = static_cast<std::size_t>(m.cells());
  std::vector<double> h(nj, std::nan(""));
  if (m.incomplete()) {
    std::vector<std::vector<double>> g(nj, std::vector<double>(static_cast<std::size_t>(p), 0.0));
    for (std::size_t i = 0; i < d.design.rows(); ++i) {
      std::vector<double>& gj = g[static_cast<std::size_t>(d.filter[i] - 1)];
      const double w = f.xfit[i];
      const std::vector<double> row = d.design.dense_row(i);
      for (int a = 0; a < p; ++a)
        gj[static_cast<std::size_t>(a)] += w * row[static_cast<std::size_t>(a)];
    }
    std::vector<int> all(static_cast<std::size_t>(p));
    for (int a = 0; a < p; ++a) all[static_cast<std::size_t>(a)] = a;
    for (std::size_t i = 0; i < nj; ++i) {
      const double mu = f.yfit[i];
      if (mu > kZeroTol) h[i] = quadratic(f, all.data(), g[i].data(), p) / mu;
    }
    return h;
  }
  const Blocks blocks = make_blocks(nj, 1);
  for_blocks(blocks, threads, [&](std::size_t b) {
    const std::size_t width = static_cast<std::size_t>(d.design.widest_row());
    std::vector<int> col(width);
    std::vector<double> val(width);
    for (std::size_t i = blocks.first(b); i < blocks.last(b); ++i) {
      const double mu = f.yfit[i];
      if (!(mu > 0.0)) continue;  // off the face every fitted count is above 0
      const int n = d.design.row(i, col.data(), val.data());
      h[i] = quadratic(f, col.data(), val.data(), n) * mu;
    }
  });
  return h;
}

}  // namespace

CellSource::CellSource(const Model& m, int threads) : m_(m), h_(leverages(m, threads)) {}

std::size_t CellSource::size() const { return static_cast<std::size_t>(m_.cells()); }

void CellSource::figures(std::size_t i, CellFigures& c) const {
  const design::Job& d = m_.design;
  const bool incomplete = m_.incomplete();
  const std::vector<design::Factor>& factors = incomplete ? d.observed_factors : d.factors;
  const design::Cell& cell = incomplete ? d.observed_cells[i] : d.cells.kept[i];
  c.levels.resize(factors.size());
  for (std::size_t k = 0; k < factors.size(); ++k) {
    c.levels[k].first = factors[k].name;
    // a partly classified cell sums over the factors it does not classify: "."
    c.levels[k].second = cell[k] == design::kUnclassified
                             ? "."
                             : factors[k].levels[static_cast<std::size_t>(cell[k])];
  }
  const double y = m_.counts()[i];
  const double mu = m_.fit.yfit[i];
  c.observed = y;
  c.fitted = mu;
  c.leverage = h_[i];
  // an incomplete table's cells fitted at or below the zero tolerance, and
  // the face's cells of a complete one, fitted as zero exactly, have none
  const stats::CellResiduals r = stats::cell_residuals(y, mu, h_[i], incomplete ? kZeroTol : 0.0);
  c.pearson = r.pearson;
  c.deviance = r.deviance;
  c.adjusted = r.adjusted;
  c.ft = r.ft;
}

void for_each_cell(const Model& m, const std::function<void(const CellFigures&)>& use,
                   int threads) {
  const CellSource source(m, threads);
  CellFigures c;
  for (std::size_t i = 0; i < source.size(); ++i) {
    source.figures(i, c);
    use(c);
  }
}

std::vector<CellFigures> cell_figures(const Model& m) {
  std::vector<CellFigures> cells;
  for_each_cell(m, [&cells](const CellFigures& c) { cells.push_back(c); });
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
      if (e.kind == design::Kind::lin) {
        const design::Factor& factor = d.factors[static_cast<std::size_t>(e.f)];
        LinScores s{factor.name, {}};
        for (std::size_t l = 0; l < factor.levels.size(); ++l) {
          s.scores.emplace_back(factor.levels[l],
                                design::factor_score(factor, static_cast<int>(l)));
        }
        p.scores.push_back(s);
        continue;
      }
      p.levels.emplace_back(design::element_name(e, d.factors),
                            design::element_level(e, col.levels[j], d.factors));
    }
    const engine::ExtendedFit& e = m.extended;
    if (k < e.estimable.size() && !e.estimable[k]) {
      p.estimable = false;
      p.direction = e.direction[k];
      p.estimate = p.se = p.z = p.p = p.exp = p.lower = p.upper = std::nan("");
      params.push_back(p);
      continue;
    }
    // the errors from the covariance of m's information (observed, for an
    // incomplete table), and exp(estimate) and its limits with them
    const std::vector<double>& cov = m.error_cov();
    const double var = f.beta.empty() || cov.empty() ? std::nan("") : cov[(k * f.beta.size()) + k];
    const stats::EstimateFigures ef =
        stats::estimate_figures(f.beta.empty() ? std::nan("") : f.beta[k], var);
    p.estimate = ef.estimate;
    p.se = ef.se;
    p.z = ef.z;
    p.p = ef.p;
    p.exp = ef.exp;
    p.lower = ef.lower;
    p.upper = ef.upper;
    params.push_back(p);
  }
  return params;
}

}  // namespace tabfit::compare
