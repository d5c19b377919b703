// The analysis as one JSON document (--format=json); doc/compare.md lists
// its keys. Figures that are not finite are written as null.
#ifndef TABFIT_COMPARE_JSON_H
#define TABFIT_COMPARE_JSON_H

#include <ostream>
#include <string>

#include "compare/analysis.h"

namespace tabfit::compare {

// The document on out, the cells' figures computed on up to threads threads.
void write_json(const Analysis& a, std::ostream& out, int threads = 1);
std::string json_document(const Analysis& a);

}  // namespace tabfit::compare

#endif
