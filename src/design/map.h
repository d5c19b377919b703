// A map of many-to-one observations (--map FILE): a CSV file with a column
// for each factor of the complete table and, last, the observed category
// each combination of their levels is seen as (genotype A,O seen as blood
// group A). Every combination is given once; the counts are given per
// observed category, in the data file's column of the same name.
#ifndef TABFIT_DESIGN_MAP_H
#define TABFIT_DESIGN_MAP_H

#include <map>
#include <string>
#include <vector>

#include "design/factors.h"

namespace tabfit::design {

struct CategoryMap {
  std::string path;
  std::vector<Factor> factors;                       // the complete table's, in column order
  std::string observed;                              // the name of the last column
  std::map<std::vector<int>, std::string> category;  // level indices -> observed category
};

// Reads the map at path; declared (--factor) fixes the levels of the factors
// it names, sorted sorts the others (else they come in order of first
// appearance). Throws DesignError for a row with an empty field, a
// combination given twice or missing, or a table beyond the limits.
CategoryMap read_map(const std::string& path, const std::vector<Factor>& declared, bool sorted);

}  // namespace tabfit::design

#endif
