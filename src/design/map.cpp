/*
 * Reads a CSV that assigns an observed category to every combination of factor levels, and refuses
 * it if a combination is repeated or lacks a row. Rows are first gathered under their level names
 * while the levels are still being found. Once the file is read and the levels are in final order,
 * the names are turned into indices and the result is checked for completeness.
 */
#include "design/map.h"

#include "core/quote.h"
#include "design/cells.h"
#include "design/csvread.h"
#include "design/error.h"
#include "design/longtable.h"

namespace tabfit::design {

CategoryMap read_map(const std::string& path, const std::vector<Factor>& declared, bool sorted) {
  CategoryMap m;
  m.path = path;
  std::vector<bool> fixed;
  // Keyed by names, not indices, because sorting the levels later would make indices taken now
  // wrong.
  std::map<std::vector<std::string>, std::pair<std::string, int>> rows;  // levels -> category, line
  read_csv(path, [&](const CsvRow& row) {
    const std::string at = "--map " + path + " line " + std::to_string(row.line) + ": ";
    // No factors yet means this is the header. The check for two columns ensures that it leaves at
    // least one factor behind.
    if (m.factors.empty()) {
      if (row.fields.size() < 2) {
        throw DesignError{at +
                          "the header needs a column for each factor and one for the "
                          "observed category"};
      }
      for (std::size_t k = 0; k + 1 < row.fields.size(); ++k) {
        Factor f;
        f.name = trim(row.fields[k]);
        if (f.name.empty())
          throw DesignError{at + "column " + std::to_string(k + 1) + " has no name"};
        if (find_factor(m.factors, f.name) >= 0) {
          throw DesignError{at + "two columns are called " + quoted(f.name)};
        }
        const int d = find_factor(declared, f.name);
        if (d >= 0) f.levels = declared[d].levels;
        fixed.push_back(d >= 0);
        m.factors.push_back(f);
      }
      m.observed = trim(row.fields.back());
      check_table_cells(m.factors, at);
      return;
    }
    std::vector<std::string> levels;
    for (std::size_t k = 0; k < row.fields.size(); ++k) {
      const std::string v = trim(row.fields[k]);
      if (v.empty()) throw DesignError{at + "column " + std::to_string(k + 1) + " is empty"};
      // The last field is the category, not a level; stopping only here lets the check for empty
      // fields cover it too.
      if (k + 1 == row.fields.size()) break;
      Factor& f = m.factors[k];
      if (f.level(v) < 0) {
        if (fixed[k]) throw DesignError{at + "unknown level " + quoted(v) + " of " + f.name};
        f.levels.push_back(v);
        check_table_cells(m.factors, at);
      }
      levels.push_back(v);
    }
    auto [it, inserted] = rows.emplace(levels, std::make_pair(trim(row.fields.back()), row.line));
    if (!inserted) {
      throw DesignError{at + "the combination is already on line " +
                        std::to_string(it->second.second)};
    }
  });
  if (rows.empty()) throw DesignError{"--map " + path + ": no rows after the header"};
  if (sorted) {
    for (std::size_t k = 0; k < m.factors.size(); ++k) {
      if (!fixed[k]) m.factors[k].levels = sorted_levels(m.factors[k].levels);
    }
  }
  for (const auto& [levels, value] : rows) {
    std::vector<int> cell;
    for (std::size_t k = 0; k < levels.size(); ++k) cell.push_back(m.factors[k].level(levels[k]));
    m.category.emplace(cell, value.first);
  }
  const long complete = complete_cells(m.factors);
  // The keys are distinct and made of known levels, so an equal count proves that no combination
  // is missing.
  if (static_cast<long>(m.category.size()) != complete) {
    // the first combination without a row
    std::vector<int> cell(m.factors.size(), 0);
    for (;;) {
      if (m.category.count(cell) == 0) {
        throw DesignError{"--map " + path + ": no row for " + cell_name(m.factors, cell) +
                          " (every combination of the levels needs its observed category)"};
      }
      // Steps to the next combination like an odometer, last factor fastest. With 2 and 3 levels,
      // (0, 2) wraps its last index to 0 and carries to give (1, 0).
      std::size_t k = cell.size();
      while (k-- > 0 && ++cell[k] == static_cast<int>(m.factors[k].levels.size())) cell[k] = 0;
    }
  }
  return m;
}

}  // namespace tabfit::design
