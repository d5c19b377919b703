/*
 * Puts the latent-class keys into JSON objects the caller is already building. Where a key does
 * not apply the object is left untouched, so a reader finds the key absent rather than null.
 */
#include "compare/classjson.h"

#include <cstddef>

#include "compare/classtests.h"
#include "document/numbers.h"

namespace tabfit::compare {

namespace {

using Json = nlohmann::ordered_json;

Json num(double v) { return document::finite_or_null(v); }

}  // namespace

void add_model_classes(const Analysis& a, std::size_t k, Json& model) {
  const Model& m = a.models[k];
  if (m.latent_levels == 0) return;
  model["latent_levels"] = m.latent_levels;
  model["classes"] = m.classes;
}

void add_simulation_starts(const Analysis& a, Json& simulation) {
  if (a.refit_starts > 0) simulation["refit_starts"] = a.refit_starts;
}

void add_class_tests(const Analysis& a, Json& doc) {
  bool latent = false;
  for (const Model& m : a.models) latent = latent || m.latent_levels > 0;
  // A simulated analysis with a latent model but no pair differing in classes still gets the key,
  // as an empty array.
  if (!a.simulated || !latent) return;
  Json tests = Json::array();
  // t.sim is set for every test class_tests returns; p[0] is the P value of G2, the statistic in
  // LR.
  for (const ClassTest& t : class_tests(a)) {
    tests.push_back({{"models", {t.fewer + 1, t.more + 1}},
                     {"classes", {t.classes[0], t.classes[1]}},
                     {"LR", num(t.lr)},
                     {"ddf", t.ddf},
                     {"simulated_p", num(t.sim->p[0])},
                     {"samples", t.sim->samples},
                     {"failed", t.sim->failed}});
  }
  doc["class_tests"] = tests;
}

}  // namespace tabfit::compare
