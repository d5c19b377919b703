#include "design/longtable.h"

#include <unordered_map>

#include "core/quote.h"
#include "design/cells.h"
#include "design/csvread.h"
#include "design/error.h"
#include "design/numbers.h"

namespace tabfit::design {

namespace {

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

namespace {

// The long table built row by row as the CSV reader hands the rows over.
class Builder {
 public:
  Builder(const std::string& path, const std::string& count_name,
          const std::vector<Factor>& declared)
      : count_name_(count_name), declared_(declared) {
    t_.path = path;
  }

  void row(const CsvRow& row) {
    if (!header_done_) {
      header(row);
      header_done_ = true;
      return;
    }
    cell_.clear();
    for (std::size_t f = 0; f < columns_.size(); ++f) cell_.push_back(level(f, row));
    const std::string text = trim(row.fields[count_column_]);
    double count = 0.0;
    if (!read_real(text, count) || count < 0.0) {
      throw DesignError{at_line(row.line) + "count " + quoted(text) + " in column " +
                        t_.count_name + " is not a non-negative number"};
    }
    auto [it, inserted] = t_.counts.emplace(cell_, CellCount{count, row.line});
    if (!inserted) {
      throw DesignError{at_line(row.line) + "the cell " + cell_name(t_.factors, cell_) +
                        " is already on line " + std::to_string(it->second.line)};
    }
  }

  LongTable finish() {
    if (t_.counts.empty()) throw DesignError{t_.path + ": no data rows after the header"};
    return std::move(t_);
  }

 private:
  std::string at_line(int line) const { return t_.path + " line " + std::to_string(line) + ": "; }

  void header(const CsvRow& row) {
    const std::vector<std::string>& header = row.fields;
    count_column_ = header.size() - 1;
    if (!count_name_.empty()) {
      count_column_ = header.size();
      for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == count_name_) count_column_ = k;
      }
      if (count_column_ == header.size()) {
        throw DesignError{at_line(row.line) + "no column '" + count_name_ + "' for --count"};
      }
    }
    if (header.size() < 2) {
      throw DesignError{at_line(row.line) +
                        "the header needs a column for each factor and one for the counts"};
    }
    t_.count_name = header[count_column_];
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (k == count_column_) continue;
      const std::string name = trim(header[k]);
      if (name.empty()) {
        throw DesignError{at_line(row.line) + "column " + std::to_string(k + 1) + " has no name"};
      }
      if (find_factor(t_.factors, name) >= 0) {
        throw DesignError{at_line(row.line) + "two columns are called '" + name + "'"};
      }
      Factor f;
      f.name = name;
      const int d = find_factor(declared_, name);
      if (d >= 0) f.levels = declared_[d].levels;
      std::unordered_map<std::string, int> index;
      for (std::size_t l = 0; l < f.levels.size(); ++l) index.emplace(f.levels[l], int(l));
      t_.factors.push_back(f);
      index_.push_back(std::move(index));
      columns_.push_back(k);
      fixed_.push_back(d >= 0);
    }
    for (const Factor& d : declared_) {
      if (find_factor(t_.factors, d.name) < 0) {
        throw DesignError{"--factor " + d.name + ": " + t_.path + " has no factor column '" +
                          d.name + "' (its factors are " + factor_list(t_.factors) + ")"};
      }
    }
    check_table_cells(t_.factors, at_line(row.line));
  }

  // The index of the level of factor f in the row, a new level added.
  int level(std::size_t f, const CsvRow& row) {
    Factor& factor = t_.factors[f];
    const std::string name = trim(row.fields[columns_[f]]);
    if (name.empty()) throw DesignError{at_line(row.line) + "no level of " + factor.name};
    const auto found = index_[f].find(name);
    if (found != index_[f].end()) return found->second;
    if (fixed_[f]) {
      throw DesignError{at_line(row.line) + "unknown level '" + name + "' of " + factor.name +
                        " (--factor gives " + level_list(factor) + ")"};
    }
    const int index = static_cast<int>(factor.levels.size());
    factor.levels.push_back(name);
    index_[f].emplace(name, index);
    check_table_cells(t_.factors, at_line(row.line));
    return index;
  }

  LongTable t_;
  std::string count_name_;
  const std::vector<Factor>& declared_;
  bool header_done_ = false;
  std::size_t count_column_ = 0;
  std::vector<std::size_t> columns_;                         // the CSV column of each factor
  std::vector<bool> fixed_;                                  // its levels are declared
  std::vector<std::unordered_map<std::string, int>> index_;  // level name -> index, per factor
  std::vector<int> cell_;
};

}  // namespace

LongTable read_long_table(const std::string& path, const std::string& count_name,
                          const std::vector<Factor>& declared) {
  Builder b(path, count_name, declared);
  read_csv(path, [&b](const CsvRow& row) { b.row(row); });
  return b.finish();
}

LongTable parse_long_table(const std::string& path, const std::string& text,
                           const std::string& count_name, const std::vector<Factor>& declared) {
  Builder b(path, count_name, declared);
  parse_csv(path, text, [&b](const CsvRow& row) { b.row(row); });
  return b.finish();
}

}  // namespace tabfit::design
