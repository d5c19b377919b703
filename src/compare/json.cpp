#include "compare/json.h"

#include <cmath>
#include <sstream>

#include "compare/classjson.h"
#include "compare/figures.h"
#include "compare/latentjson.h"
#include "core/version.h"
#include "design/element.h"
#include "document/fit.h"
#include "document/numbers.h"

namespace tabfit::compare {

namespace {

using document::Json;

// The document has no notes: a figure that is not finite is null, as
// doc/compare.md says.
Json num(double v) { return document::finite_or_null(v); }

// The parts of a document that a table of millions of cells would make too
// large to hold as a tree, the cells and the covariance of model k, stand in
// it as marks until it is written, when each is written a piece at a time in
// its place.
enum class Piece { cells, covariance };

const char* piece_name(Piece p) { return p == Piece::cells ? "cells" : "covariance"; }

std::string mark(Piece p, std::size_t k) {
  return std::string(1, '\x01') + piece_name(p) + " " + std::to_string(k);
}

// The shared shape's values of a model's figures.
document::Cell shared_cell(const CellFigures& c, std::size_t i) {
  document::Cell d;
  d.number = static_cast<int>(i) + 1;
  d.levels = c.levels;
  d.observed = c.observed;
  d.fitted = c.fitted;
  d.leverage = c.leverage;
  d.residuals = {c.pearson, c.deviance, c.adjusted, c.ft};
  return d;
}

std::vector<document::Parameter> shared_parameters(const Model& m) {
  std::vector<document::Parameter> params;
  int number = 0;
  for (const ParameterFigures& p : parameter_figures(m)) {
    document::Parameter d;
    d.number = d.column = ++number;
    d.term = p.term;
    d.name = p.name;
    d.levels = p.levels;
    for (const LinScores& s : p.scores) d.scores.push_back({s.factor, s.scores});
    d.estimable = p.estimable;
    d.direction = p.direction;
    d.figures = {p.estimate, p.se, p.z, p.p, p.exp, p.lower, p.upper};
    params.push_back(d);
  }
  return params;
}

// The factors of the model's complete table, latent ones among them.
std::vector<document::Factor> shared_factors(const Model& m) {
  const design::Job& d = m.design;
  std::vector<document::Factor> factors;
  for (std::size_t k = 0; k < d.factors.size(); ++k) {
    const design::Factor& f = d.factors[k];
    document::Factor x;
    x.name = f.name;
    x.levels = f.levels;
    x.reference = k < d.reference.size() ? d.reference[k] : -1;
    x.latent = f.unseen;
    for (std::size_t l = 0; l < f.levels.size(); ++l) {
      x.scores.push_back(design::factor_score(f, static_cast<int>(l)));
    }
    factors.push_back(x);
  }
  return factors;
}

document::Gof shared_gof(const FitResult& f) {
  document::Gof g;
  g.df = f.df;
  g.g2 = f.gsq;
  g.g2_p = fit_p(f.gsq, f.df);
  g.x2 = f.xsq;
  g.x2_p = fit_p(f.xsq, f.df);
  g.ft = f.ftsq;
  g.ft_p = fit_p(f.ftsq, f.df);
  return g;
}

// Element (i, k), 1-based, of the covariance the standard errors come from
// (the observed information's, for an incomplete table); NaN when there is
// none.
double error_covariance(const Model& m, int i, int k) {
  const std::vector<double>& cov = m.error_cov();
  const std::size_t n = m.fit.beta.size();
  const std::size_t at = (static_cast<std::size_t>(k - 1) * n) + static_cast<std::size_t>(i - 1);
  return at < cov.size() ? cov[at] : std::nan("");
}

Json covariance_rows(const Model& m, document::Numbers& num) {
  Json rows = Json::array();
  const int n = m.parameters();
  const auto at = [&m](int i, int k) { return error_covariance(m, i, k); };
  for (int i = 1; i <= n; ++i) {
    rows.push_back(document::covariance_row(i, n, at, num, "covariance.matrix"));
  }
  return rows;
}

// The fit's parts in the shape tabfit's document shares (document/fit.h);
// marks: the cells and the covariance's matrix as marks.
Json fit_section(const Model& m, std::size_t k, bool marks) {
  document::Numbers num(false);
  Json cells = Json::array();
  Json matrix = Json::array();
  if (marks) {
    cells = mark(Piece::cells, k);
    matrix = mark(Piece::covariance, k);
  } else {
    std::size_t i = 0;
    for (const CellFigures& c : cell_figures(m)) {
      cells.push_back(document::cell_json(shared_cell(c, i++), num));
    }
    if (!m.fit.beta.empty()) matrix = covariance_rows(m, num);
  }
  const std::vector<document::Parameter> params = shared_parameters(m);
  Json j;
  j["n_parameters"] = m.parameters();
  j["factors"] = document::factors_json(shared_factors(m));
  j["gof"] = document::gof_json(shared_gof(m.fit), num, "gof");
  j["parameters"] = document::parameters_json(params, num);
  j["covariance"] = document::covariance_json(params, matrix);
  j["cells"] = cells;
  return j;
}

Json simulated(const SimulatedP& s) {
  return {{"samples", s.samples},
          {"failed", s.failed},
          {"G2_p", num(s.p[0])},
          {"X2_p", num(s.p[1])},
          {"FT_p", num(s.p[2])}};
}

Json starts_section(const StartsSummary& s) {
  return {{"tried", s.tried},
          {"failed", s.failed},
          {"reached_best", s.reached},
          {"seed", s.seed},
          {"best_seed", s.best >= 0 ? Json(s.best_seed) : Json(nullptr)},
          {"faults", s.faults},
          {"at_bound", s.bounds},
          {"zero_cells", s.zeros}};
}

// A model's row of the analysis of deviance, its starts, warnings and fit.
Json model_section(const Analysis& a, std::size_t k, bool marks) {
  const Model& m = a.models[k];
  const FitResult& f = m.fit;
  Json j;
  j["number"] = static_cast<int>(k) + 1;
  j["formula"] = m.design.formula;
  j["n_parameters"] = m.parameters();
  const bool fitted = m.fitted();
  const StartsSummary& s = m.starts;
  j["fitted"] = fitted;
  if (!fitted) {
    // every random start failed: no one fault of the engine's
    j["fault"] = {{"code", f.ok() || s.tried > 0 ? Json(nullptr) : Json(f.fault)},
                  {"message", m.why_not()}};
  }
  if (s.tried > 0) j["starts"] = starts_section(s);
  add_model_classes(a, k, j);
  Json warnings = Json::array();
  for (const std::string& w : m.warnings) warnings.push_back(w);
  if (fitted) {
    j["rank"] = f.rank;
    j["df"] = f.df;
    j["df_cells_minus_rank"] = m.df_cells_minus_rank();
    j["cells_fitted_zero"] = m.zero_cells;
    j["df_adjusted"] = m.df_adjusted;
    j["G2"] = num(f.gsq);
    j["X2"] = num(f.xsq);
    j["FT"] = num(f.ftsq);
    j["G2_p"] = num(fit_p(f.gsq, f.df));
    j["X2_p"] = num(fit_p(f.xsq, f.df));
    j["FT_p"] = num(fit_p(f.ftsq, f.df));
    j["loglik"] = num(m.loglik);
    j["AIC"] = num(m.aic);
    j["BIC"] = num(m.bic);
    j["AIC_k"] = m.aic_k;
    j["AIC_k_counts"] = m.aic_k_counts;
    j["converged"] = f.converged;
    add_latent_json(m, j);
  }
  j["warnings"] = warnings;
  if (fitted && a.simulated) j["simulated"] = simulated(a.sim.models[k]);
  if (fitted) j["fit"] = fit_section(m, k, marks);
  return j;
}

// The pairs compared, their models numbered from 1 as the text numbers them.
Json comparisons_section(const Analysis& a) {
  std::vector<int> index;
  if (a.simulated) simulated_pairs(a.comparisons, a.models, index);
  Json comparisons = Json::array();
  for (std::size_t c = 0; c < a.comparisons.size(); ++c) {
    const Comparison& x = a.comparisons[c];
    Json j = {{"smaller", x.smaller + 1}, {"larger", x.larger + 1}, {"nested", x.nested}};
    j["dG2"] = num(x.dg2);
    j["ddf"] = x.nested ? Json(x.ddf) : Json(nullptr);
    j["p"] = num(x.p);
    j["simulated_p"] = nullptr;
    for (std::size_t i = 0; i < index.size(); ++i) {
      if (index[i] != static_cast<int>(c)) continue;
      j["simulated_p"] = num(a.sim.pairs[i].p[0]);
      j["simulated_samples"] = a.sim.pairs[i].samples;
      j["simulated_failed"] = a.sim.pairs[i].failed;
    }
    comparisons.push_back(j);
  }
  return comparisons;
}

Json document_of(const Analysis& a, bool marks) {
  Json doc;
  doc["program"] = {{"name", "tabfit-compare"}, {"version", kVersion}};
  doc["data"] = {{"file", a.data}, {"cells", a.cells}, {"total", num(a.total)}};
  // log: the offset is the log of the column (--offset), not the column itself (--offset-log)
  doc["offset"] =
      a.offset.empty() ? Json(nullptr) : Json{{"column", a.offset}, {"log", !a.offset_log}};
  if (a.simulated) {
    doc["simulation"] = {{"samples", a.sim.models.empty() ? 0 : a.sim.models[0].samples},
                         {"seed", a.seed}};
    add_simulation_starts(a, doc["simulation"]);
  }
  Json models = Json::array();
  for (std::size_t k = 0; k < a.models.size(); ++k) models.push_back(model_section(a, k, marks));
  doc["models"] = models;
  doc["comparisons"] = comparisons_section(a);
  add_class_tests(a, doc);
  return doc;
}

// The items of an array written one at a time, each indented by pad, the
// brackets by two spaces less, as a dump of the whole tree lays them out.
class ArrayWriter {
 public:
  ArrayWriter(std::ostream& out, std::size_t indent) : out_(out), pad_(indent, ' ') {}
  void add(const Json& item) {
    const std::string dump = item.dump(2, ' ', false, Json::error_handler_t::replace);
    lines_.assign(first_ ? "[\n" : ",\n");
    first_ = false;
    std::size_t from = 0;
    while (from < dump.size()) {
      std::size_t nl = dump.find('\n', from);
      if (nl == std::string::npos) nl = dump.size();
      lines_ += pad_;
      lines_.append(dump, from, nl - from);
      if (nl < dump.size()) lines_ += '\n';
      from = nl + 1;
    }
    out_.write(lines_.data(), static_cast<std::streamsize>(lines_.size()));
  }
  void close() { out_ << (first_ ? "[]" : "\n" + pad_.substr(2) + "]"); }

 private:
  std::ostream& out_;
  std::string pad_;
  std::string lines_;  // one item's lines, indented
  bool first_ = true;
};

void write_piece(const Model& m, Piece piece, ArrayWriter& array, int threads) {
  document::Numbers num(false);
  if (piece == Piece::covariance) {
    if (m.fit.beta.empty()) return;
    const int n = m.parameters();
    const auto at = [&m](int i, int k) { return error_covariance(m, i, k); };
    for (int i = 1; i <= n; ++i) {
      array.add(document::covariance_row(i, n, at, num, "covariance.matrix"));
    }
    return;
  }
  Json item;  // one cell's object, its keys made once
  std::size_t i = 0;
  for_each_cell(
      m,
      [&](const CellFigures& c) {
        document::set_cell(item, shared_cell(c, i++), num);
        array.add(item);
      },
      threads);
}

}  // namespace

void write_json(const Analysis& a, std::ostream& out, int threads) {
  const std::string text = document::dumped(document_of(a, true));
  // each mark, "\u0001cells K" or "\u0001covariance K" as dumped, replaced by
  // its piece; should a name in the data read as a mark too, the document is
  // built whole
  const std::string lead = "\"\\u0001";
  std::size_t marks = 0, fitted = 0;
  for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    ++marks;
  }
  for (const Model& m : a.models) fitted += m.fitted() ? 1 : 0;
  if (marks != 2 * fitted) {
    out << document::dumped(document_of(a, false));
    return;
  }
  std::size_t at = 0;
  for (;;) {
    const std::size_t found = text.find(lead, at);
    if (found == std::string::npos) break;
    const std::size_t end = text.find('"', found + 1);
    const std::string body = text.substr(found + lead.size(), end - found - lead.size());
    const std::size_t space = body.find(' ');
    const Piece piece = body.substr(0, space) == "cells" ? Piece::cells : Piece::covariance;
    const std::size_t k = std::stoul(body.substr(space + 1));
    const std::size_t line = text.rfind('\n', found) + 1;
    const std::size_t indent = text.find_first_not_of(' ', line) - line + 2;
    out.write(text.data() + at, static_cast<std::streamsize>(found - at));
    ArrayWriter array(out, indent);
    write_piece(a.models[k], piece, array, threads);
    array.close();
    at = end + 1;
  }
  out.write(text.data() + at, static_cast<std::streamsize>(text.size() - at));
}

std::string json_document(const Analysis& a) {
  std::ostringstream out;
  write_json(a, out);
  return out.str();
}

}  // namespace tabfit::compare
