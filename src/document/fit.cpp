/*
 * Turns the plain structs of a fit into ordered JSON objects whose keys stand in the order they
 * are first assigned. Estimates, counts and statistics pass through the caller's Numbers, together
 * with the path where each stands, so that a value that is not finite can be noted; residuals and
 * leverages go through defined() and leave no note. Cells and parameters are numbered from 1 while
 * the paths count from 0, so a caller's numbers must follow the order of its arrays for a note to
 * point at the right element.
 */
#include "document/fit.h"

#include <cmath>

namespace tabfit::document {

namespace {

Json levels_json(const Levels& levels) {
  Json j = Json::object();
  for (const auto& [factor, level] : levels) j[factor] = level;
  return j;
}

// A residual or leverage that is not defined (a cell fitted as zero, or of
// leverage 1) is null by rule, without a note.
Json defined(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

void set_cell(Json& item, const Cell& c, Numbers& num) {
  // Cell 4 is noted as cells[3], its place in the JSON array.
  const std::string at = "cells[" + std::to_string(c.number - 1) + "]";
  item["cell"] = c.number;
  Json& levels = item["levels"];
  // A new item gives null here and gets an empty object, so a cell without levels still writes
  // one. A refilled item keeps its object: a factor missing from the new cell would keep the level
  // of the cell before.
  if (!levels.is_object()) levels = Json::object();
  for (const auto& [factor, level] : c.levels) levels[factor] = level;
  item["observed"] = num(c.observed, at, "observed");
  item["fitted"] = num(c.fitted, at, "fitted");
  item["pearson"] = defined(c.residuals.pearson);
  item["deviance"] = defined(c.residuals.deviance);
  item["adjusted"] = defined(c.residuals.adjusted);
  item["leverage"] = defined(c.leverage);
  item["ft_deviate"] = defined(c.residuals.ft);
}

Json cell_json(const Cell& c, Numbers& num) {
  Json item = Json::object();
  set_cell(item, c, num);
  return item;
}

Json parameters_json(const std::vector<Parameter>& params, Numbers& num) {
  Json list = Json::array();
  for (const Parameter& p : params) {
    const std::string at = "parameters[" + std::to_string(p.number - 1) + "]";
    Json scores = Json::object();
    for (const Scores& s : p.scores) {
      Json by_level = Json::object();
      // The scores of one parameter share this path, so a note names the parameter but not the
      // factor or level.
      for (const auto& [level, score] : s.scores) by_level[level] = num(score, at + ".scores");
      scores[s.factor] = by_level;
    }
    const stats::EstimateFigures& f = p.figures;
    Json j;
    j["number"] = p.number;
    j["column"] = p.column;
    j["term"] = p.term;
    j["name"] = p.name;
    j["levels"] = levels_json(p.levels);
    j["scores"] = scores;
    j["estimable"] = p.estimable;
    // The key is left out for an estimable parameter and for one with direction 0, so a reader
    // must allow for its absence.
    if (!p.estimable && p.direction != 0) j["direction"] = p.direction > 0 ? "+inf" : "-inf";
    j["estimate"] = num(f.estimate, at, "estimate");
    j["se"] = num(f.se, at, "se");
    j["z"] = num(f.z, at, "z");
    j["p"] = num(f.p, at, "p");
    j["exp"] = num(f.exp, at, "exp");
    j["lower"] = num(f.lower, at, "lower");
    j["upper"] = num(f.upper, at, "upper");
    list.push_back(j);
  }
  return list;
}

Json factors_json(const std::vector<Factor>& factors) {
  Json list = Json::array();
  for (const Factor& f : factors) {
    Json levels = Json::array();
    for (const std::string& l : f.levels) levels.push_back(l);
    Json scores = Json::array();
    for (double s : f.scores) scores.push_back(s);
    // An index outside the levels, -1 included, gives a null reference instead of a read past the
    // vector.
    const bool has_reference = f.reference >= 0 && f.reference < static_cast<int>(f.levels.size());
    list.push_back(
        {{"name", f.name},
         {"levels", levels},
         {"reference",
          has_reference ? Json(f.levels[static_cast<std::size_t>(f.reference)]) : Json(nullptr)},
         {"latent", f.latent},
         {"scores", scores}});
  }
  return list;
}

Json gof_json(const Gof& g, Numbers& num, const std::string& at) {
  Json j;
  j["G2"] = num(g.g2, at, "G2");
  j["G2_p"] = num(g.g2_p, at, "G2_p");
  j["X2"] = num(g.x2, at, "X2");
  j["X2_p"] = num(g.x2_p, at, "X2_p");
  j["FT"] = num(g.ft, at, "FT");
  j["FT_p"] = num(g.ft_p, at, "FT_p");
  j["df"] = g.df;
  return j;
}

Json covariance_json(const std::vector<Parameter>& params, Json matrix) {
  Json names = Json::array();
  for (const Parameter& p : params) names.push_back(p.name);
  // A braced list whose elements are all pairs led by a string becomes an object in nlohmann's
  // JSON, not an array.
  return {{"parameters", names}, {"matrix", std::move(matrix)}};
}

}  // namespace tabfit::document
