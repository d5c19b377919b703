#include "design/longtable.h"

#include <cmath>
#include <cstdlib>

#include "design/error.h"

namespace tabfit::design {

namespace {

std::string at_line(const CsvTable& csv, int line) {
  return csv.path + " line " + std::to_string(line) + ": ";
}

std::string level_list(const Factor& f) {
  std::string s;
  for (const std::string& l : f.levels) s += (s.empty() ? "" : ", ") + l;
  return s;
}

}  // namespace

std::string cell_name(const std::vector<Factor>& factors, const std::vector<int>& cell) {
  std::string s;
  for (std::size_t k = 0; k < factors.size(); ++k) {
    s += (k ? ", " : "") + factors[k].name + "=" + factors[k].levels[cell[k]];
  }
  return s;
}

LongTable read_long_table(const CsvTable& csv, const std::string& count_name,
                          const std::vector<Factor>& declared) {
  LongTable t;
  t.path = csv.path;
  const std::vector<std::string>& header = csv.header.fields;
  std::size_t count_column = header.size() - 1;
  if (!count_name.empty()) {
    count_column = header.size();
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (header[k] == count_name) count_column = k;
    }
    if (count_column == header.size()) {
      throw DesignError{at_line(csv, csv.header.line) + "no column '" + count_name +
                        "' for --count"};
    }
  }
  t.count_name = header[count_column];
  if (header.size() < 2) {
    throw DesignError{at_line(csv, csv.header.line) +
                      "the header needs a column for each factor and one for the counts"};
  }
  std::vector<std::size_t> columns;  // the CSV column of each factor
  std::vector<bool> fixed;           // its levels are declared
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (k == count_column) continue;
    const std::string name = trim(header[k]);
    if (name.empty()) {
      throw DesignError{at_line(csv, csv.header.line) + "column " + std::to_string(k + 1) +
                        " has no name"};
    }
    if (find_factor(t.factors, name) >= 0) {
      throw DesignError{at_line(csv, csv.header.line) + "two columns are called '" + name + "'"};
    }
    Factor f;
    f.name = name;
    const int d = find_factor(declared, name);
    if (d >= 0) f.levels = declared[d].levels;
    t.factors.push_back(f);
    columns.push_back(k);
    fixed.push_back(d >= 0);
  }
  for (const Factor& d : declared) {
    if (find_factor(t.factors, d.name) < 0) {
      throw DesignError{"--factor " + d.name + ": " + csv.path + " has no factor column '" +
                        d.name + "' (its factors are " + factor_list(t.factors) + ")"};
    }
  }
  if (csv.rows.empty()) throw DesignError{csv.path + ": no data rows after the header"};

  for (const CsvRow& row : csv.rows) {
    std::vector<int> cell;
    for (std::size_t f = 0; f < columns.size(); ++f) {
      Factor& factor = t.factors[f];
      const std::string level = trim(row.fields[columns[f]]);
      if (level.empty()) {
        throw DesignError{at_line(csv, row.line) + "no level of " + factor.name};
      }
      int index = factor.level(level);
      if (index < 0) {
        if (fixed[f]) {
          throw DesignError{at_line(csv, row.line) + "unknown level '" + level + "' of " +
                            factor.name + " (--factor gives " + level_list(factor) + ")"};
        }
        factor.levels.push_back(level);
        index = static_cast<int>(factor.levels.size()) - 1;
      }
      cell.push_back(index);
    }
    const std::string text = trim(row.fields[count_column]);
    char* end = nullptr;
    const double count = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(count) || count < 0.0) {
      throw DesignError{at_line(csv, row.line) + "count '" + text + "' in column " + t.count_name +
                        " is not a non-negative number"};
    }
    auto [it, inserted] = t.counts.emplace(cell, CellCount{count, row.line});
    if (!inserted) {
      throw DesignError{at_line(csv, row.line) + "the cell " + cell_name(t.factors, cell) +
                        " is already on line " + std::to_string(it->second.line)};
    }
  }
  return t;
}

}  // namespace tabfit::design
