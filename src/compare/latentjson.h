// The keys of the JSON document (compare/json.h) that a model's information
// and latent classes add to its section: "information", which the standard
// errors come from ("observed" for an incomplete table, "expected" for a
// complete one, where the two are the same), and for a latent class model
// "latent_classes": its classes' shares and items' response probabilities
// with their standard errors and boundary marks, classes and items numbered
// from 1. doc/compare.md lists them.
#ifndef TABFIT_COMPARE_LATENTJSON_H
#define TABFIT_COMPARE_LATENTJSON_H

#include <nlohmann/json.hpp>

#include "compare/model.h"

namespace tabfit::compare {

// Adds them to the section of a fitted model.
void add_latent_json(const Model& m, nlohmann::ordered_json& section);

}  // namespace tabfit::compare

#endif
