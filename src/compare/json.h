// The analysis as one JSON document (--format=json); doc/compare.md lists
// its keys. Figures that are not finite are written as null.
#ifndef TABFIT_COMPARE_JSON_H
#define TABFIT_COMPARE_JSON_H

#include <string>

#include "compare/analysis.h"

namespace tabfit::compare {

std::string json_document(const Analysis& a);

}  // namespace tabfit::compare

#endif
