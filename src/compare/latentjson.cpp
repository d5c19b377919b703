/*
 * Writes a fitted model's information and, for a latent class model, its estimates into an
 * existing JSON section. The figures are computed afresh by latent_classes from the model's fit
 * and error covariance, then laid out as shares by class and probabilities by item.
 */
#include "compare/latentjson.h"

#include <cstddef>

#include "compare/latentclass.h"
#include "document/numbers.h"

namespace tabfit::compare {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no NaN, which is what the standard error of a boundary estimate holds.
Json num(double v) { return document::finite_or_null(v); }

}  // namespace

void add_latent_json(const Model& m, Json& section) {
  section["information"] = m.information();
  // Other models keep the information key just written and get no latent_classes key.
  if (!m.layout.latent_class()) return;
  const LatentClasses c = latent_classes(m.design, m.layout, m.fit, m.error_cov());
  Json shares = Json::array();
  for (std::size_t k = 0; k < c.classes.size(); ++k) {
    const Estimate& e = c.shares[k];
    shares.push_back({{"class", k + 1},
                      {"level", c.classes[k]},
                      {"share", num(e.value)},
                      {"se", num(e.se)},
                      {"boundary", e.boundary}});
  }
  Json items = Json::array();
  for (std::size_t j = 0; j < c.items.size(); ++j) {
    const ClassItem& it = c.items[j];
    Json probabilities = Json::array();
    // One flat array, the class varying slowest: two classes and two levels give class 1 with both
    // levels, then class 2 with both.
    for (std::size_t k = 0; k < it.p.size(); ++k) {
      for (std::size_t v = 0; v < it.levels.size(); ++v) {
        const Estimate& e = it.p[k][v];
        probabilities.push_back({{"class", k + 1},
                                 {"level", it.levels[v]},
                                 {"p", num(e.value)},
                                 {"se", num(e.se)},
                                 {"boundary", e.boundary}});
      }
    }
    items.push_back({{"item", j + 1},
                     {"factor", it.name},
                     {"levels", it.levels},
                     {"probabilities", probabilities}});
  }
  // Here "classes" is their number; their names stand as "level" in the shares.
  section["latent_classes"] = {{"factor", c.factor},
                               {"classes", c.classes.size()},
                               {"free_parameters", c.free_parameters},
                               {"on_boundary", c.on_boundary},
                               {"shares", shares},
                               {"items", items}};
}

}  // namespace tabfit::compare
