#include "compare/json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "compare/figures.h"
#include "core/version.h"

namespace tabfit::compare {

namespace {

using Json = nlohmann::ordered_json;

Json num(double v) {
  if (std::isfinite(v)) return v;
  return nullptr;
}

Json levels(const Levels& l) {
  Json j = Json::object();
  for (const auto& [factor, level] : l) j[factor] = level;
  return j;
}

// The cells of model k stand in the document as this text until it is
// written, when they are written one at a time in its place: a table of
// millions of cells is never held as a tree.
std::string cells_mark(std::size_t k) {
  return std::string(1, '\x01') + "cells " + std::to_string(k);
}

Json cell_json(const CellFigures& c) {
  return {{"levels", levels(c.levels)}, {"observed", num(c.observed)}, {"fitted", num(c.fitted)},
          {"pearson", num(c.pearson)},  {"adjusted", num(c.adjusted)}, {"ft", num(c.ft)}};
}

Json fit_section(const Model& m, std::size_t k, bool marks) {
  Json cells = Json::array();
  if (marks) {
    cells = cells_mark(k);
  } else {
    for (const CellFigures& c : cell_figures(m)) cells.push_back(cell_json(c));
  }
  Json params = Json::array();
  for (const ParameterFigures& p : parameter_figures(m)) {
    Json j = {{"term", p.term},
              {"name", p.name},
              {"levels", levels(p.levels)},
              {"estimable", p.estimable},
              {"estimate", num(p.estimate)},
              {"se", num(p.se)},
              {"z", num(p.z)},
              {"p", num(p.p)}};
    if (p.direction != 0) j["direction"] = p.direction > 0 ? "+inf" : "-inf";
    params.push_back(j);
  }
  return {{"cells", cells}, {"parameters", params}};
}

Json simulated(const SimulatedP& s) {
  return {{"samples", s.samples},
          {"failed", s.failed},
          {"G2_p", num(s.p[0])},
          {"X2_p", num(s.p[1])},
          {"FT_p", num(s.p[2])}};
}

Json model_section(const Analysis& a, std::size_t k, bool marks) {
  const Model& m = a.models[k];
  const FitResult& f = m.fit;
  Json j;
  j["formula"] = m.design.formula;
  j["parameters"] = m.parameters();
  const bool fitted = m.fitted();
  const StartsSummary& s = m.starts;
  j["fitted"] = fitted;
  if (!fitted) {
    // every random start failed: no one fault of the engine's
    j["fault"] = {{"code", f.ok() || s.tried > 0 ? Json(nullptr) : Json(f.fault)},
                  {"message", m.why_not()}};
  }
  if (s.tried > 0) {
    j["starts"] = {{"tried", s.tried},
                   {"failed", s.failed},
                   {"reached_best", s.reached},
                   {"seed", s.seed},
                   {"best_seed", s.best >= 0 ? Json(s.best_seed) : Json(nullptr)},
                   {"faults", s.faults},
                   {"at_bound", s.bounds},
                   {"zero_cells", s.zeros}};
  }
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
    j["converged"] = f.converged;
  }
  j["warnings"] = warnings;
  if (fitted && a.simulated) j["simulated"] = simulated(a.sim.models[k]);
  if (fitted) j["fit"] = fit_section(m, k, marks);
  return j;
}

Json document(const Analysis& a, bool marks) {
  Json doc;
  doc["program"] = {{"name", "tabfit-compare"}, {"version", kVersion}};
  doc["data"] = {{"file", a.data}, {"cells", a.cells}, {"total", num(a.total)}};
  // log: the offset is the log of the column (--offset), not the column itself (--offset-log)
  doc["offset"] =
      a.offset.empty() ? Json(nullptr) : Json{{"column", a.offset}, {"log", !a.offset_log}};
  if (a.simulated)
    doc["simulation"] = {{"samples", a.sim.models.empty() ? 0 : a.sim.models[0].samples},
                         {"seed", a.seed}};
  Json models = Json::array();
  for (std::size_t k = 0; k < a.models.size(); ++k) models.push_back(model_section(a, k, marks));
  doc["models"] = models;
  std::vector<int> index;
  if (a.simulated) simulated_pairs(a.comparisons, a.models, index);
  Json comparisons = Json::array();
  for (std::size_t c = 0; c < a.comparisons.size(); ++c) {
    const Comparison& x = a.comparisons[c];
    Json j = {{"smaller", x.smaller}, {"larger", x.larger}, {"nested", x.nested}};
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
  doc["comparisons"] = comparisons;
  return doc;
}

std::string dumped(const Json& doc) {
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

void write_json(const Analysis& a, std::ostream& out, int threads) {
  const std::string text = dumped(document(a, true));
  // each mark, "\u0001cells K" as dumped, replaced by the cells of model K;
  // should a name in the data read as a mark too, the document is built whole
  const std::string mark = "\"\\u0001cells ";
  std::size_t marks = 0, fitted = 0;
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    ++marks;
  }
  for (const Model& m : a.models) fitted += m.fitted() ? 1 : 0;
  if (marks != fitted) {
    out << dumped(document(a, false));
    return;
  }
  std::size_t at = 0;
  for (;;) {
    const std::size_t found = text.find(mark, at);
    if (found == std::string::npos) break;
    const std::size_t end = text.find('"', found + 1);
    const std::size_t k = std::stoul(text.substr(found + mark.size(), end - found - mark.size()));
    const std::size_t line = text.rfind('\n', found) + 1;
    const std::size_t indent = text.find_first_not_of(' ', line) - line + 2;
    out.write(text.data() + at, static_cast<std::streamsize>(found - at));
    bool first = true;
    const std::string pad(indent, ' ');
    std::string lines;  // one cell's lines, indented
    Json item;          // one cell's object, its keys made once
    for_each_cell(
        a.models[k],
        [&](const CellFigures& c) {
          if (first) item = cell_json(c);
          Json& levels = item["levels"];
          for (const auto& [factor, level] : c.levels) levels[factor] = level;
          item["observed"] = num(c.observed);
          item["fitted"] = num(c.fitted);
          item["pearson"] = num(c.pearson);
          item["adjusted"] = num(c.adjusted);
          item["ft"] = num(c.ft);
          const std::string dump = item.dump(2, ' ', false, Json::error_handler_t::replace);
          lines.assign(first ? "[\n" : ",\n");
          first = false;
          std::size_t from = 0;
          while (from < dump.size()) {
            std::size_t nl = dump.find('\n', from);
            if (nl == std::string::npos) nl = dump.size();
            lines += pad;
            lines.append(dump, from, nl - from);
            if (nl < dump.size()) lines += '\n';
            from = nl + 1;
          }
          out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        },
        threads);
    out << (first ? "[]" : "\n" + std::string(indent - 2, ' ') + "]");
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
