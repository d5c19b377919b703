// The document's keys of models over one latent factor and of their
// simulation: each model's number of classes, the starts of each simulated
// refit, and the bootstrap tests of the number of classes
// (compare/classtests.h), models numbered from 1.
#ifndef TABFIT_COMPARE_CLASSJSON_H
#define TABFIT_COMPARE_CLASSJSON_H

#include <cstddef>
#include <nlohmann/json.hpp>

#include "compare/analysis.h"

namespace tabfit::compare {

// Adds to model k's object "latent_levels" and "classes", for a model of
// one latent factor.
void add_model_classes(const Analysis& a, std::size_t k, nlohmann::ordered_json& model);

// Adds to the simulation's object "refit_starts", with latent factors.
void add_simulation_starts(const Analysis& a, nlohmann::ordered_json& simulation);

// Adds to the document "class_tests", an array, when the analysis was
// simulated and a model has one latent factor.
void add_class_tests(const Analysis& a, nlohmann::ordered_json& doc);

}  // namespace tabfit::compare

#endif
