/*
 * Builds a table of counts from CSV rows passed one at a time to a Builder, which takes the first
 * row as the header and each later row as one cell. The header fixes which columns are factors,
 * counts and offset, and the rows then look up or add level indices and store their counts under
 * them. Finishing sorts the levels and then sums over factors, both by rebuilding the map of
 * counts. The per-factor vectors of the Builder run parallel to the factors of the table, and
 * finishing moves the table out, so it has to be the last call.
 */
#include "design/longtable.h"

#include <algorithm>
#include <cmath>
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

// The cell needs an index for every factor. kUnclassified is -1, so it is tested before the index
// is used on the levels.
std::string cell_name(const std::vector<Factor>& factors, const std::vector<int>& cell) {
  std::string s;
  for (std::size_t k = 0; k < factors.size(); ++k) {
    s += (k ? ", " : "") + factors[k].name + "=" +
         (cell[k] == kUnclassified ? std::string("NA") : factors[k].levels[cell[k]]);
  }
  return s;
}

// One level that is not a number puts the whole list in byte order: 10, 9, 2 becomes 2, 9, 10, but
// with x added it becomes 10, 2, 9, x. After the first failure the remaining keys stay 0, which
// does no harm because the comparison then ignores them.
std::vector<std::string> sorted_levels(const std::vector<std::string>& levels) {
  std::vector<std::pair<double, std::string>> keyed;
  bool numbers = true;
  for (const std::string& l : levels) {
    double x = 0.0;
    numbers = numbers && read_real(l, x);
    keyed.emplace_back(x, l);
  }
  std::sort(keyed.begin(), keyed.end(), [numbers](const auto& a, const auto& b) {
    // Levels of equal value but different spelling, such as 1 and 1.0, fall through to byte order,
    // so the result does not depend on the order they came in.
    if (numbers && a.first != b.first) return a.first < b.first;
    return a.second < b.second;
  });
  std::vector<std::string> out;
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

namespace {

// The long table built row by row as the CSV reader hands the rows over.
class Builder {
 public:
  Builder(const std::string& path, const std::string& count_name,
          const std::vector<Factor>& declared, const ReadRules& rules)
      : count_name_(count_name), declared_(declared), rules_(rules) {
    t_.path = path;
  }

  void row(const CsvRow& row) {
    if (!header_done_) {
      header(row);
      header_done_ = true;
      return;
    }
    ++rows_;
    // rows_ counts data rows from 1, not lines of the file, and the comparison is of text, so 01
    // in the first data row is refused.
    if (row_names_ && trim(row.fields[0]) != std::to_string(rows_)) {
      throw DesignError{at_line(row.line) + "column 1 has no name, and it does not hold the " +
                        "row numbers 1, 2, 3, ... that R's write.csv writes there: give it a name"};
    }
    cell_.clear();
    for (std::size_t f = 0; f < columns_.size(); ++f) cell_.push_back(level(f, row));
    const std::string text = trim(row.fields[count_column_]);
    double count = 0.0;
    if (!read_real(text, count) || count < 0.0) {
      throw DesignError{at_line(row.line) + "count " + quoted(text) + " in column " +
                        t_.count_name + " is not a non-negative number"};
    }
    const double offset = has_offset() ? read_offset(row) : 0.0;
    // The map keeps the first entry when the key is there already, which is how the message can
    // name the earlier line. Unclassified factors are part of the key, so a cell with NA differs
    // from every classified one.
    auto [it, inserted] = t_.counts.emplace(cell_, CellCount{count, row.line, offset});
    if (!inserted) {
      throw DesignError{at_line(row.line) + "the cell " + cell_name(t_.factors, cell_) +
                        " is already on line " + std::to_string(it->second.line)};
    }
  }

  LongTable finish() {
    if (t_.counts.empty()) throw DesignError{t_.path + ": no data rows after the header"};
    if (row_names_) {
      t_.notes.push_back("note: " + t_.path +
                         ": column 1 has no name and holds the row numbers 1, 2, 3, ...; "
                         "passed over");
    }
    // Sorting has to come before summing: it reads fixed_ by factor position, and add_over erases
    // from the factors of the table alone, after which the positions no longer agree.
    if (rules_.sorted) sort_levels();
    for (const std::string& name : rules_.sum_over) add_over(name);
    return std::move(t_);
  }

 private:
  std::string at_line(int line) const { return t_.path + " line " + std::to_string(line) + ": "; }

  bool has_offset() const { return !rules_.offset.empty(); }
  std::string offset_option() const { return rules_.offset_log ? "--offset-log" : "--offset"; }

  // The row's offset: the log of its exposure, or the log itself.
  double read_offset(const CsvRow& row) const {
    const std::string text = trim(row.fields[offset_column_]);
    double value = 0.0;
    const bool read = read_real(text, value);
    if (rules_.offset_log) {
      if (read) return value;
      throw DesignError{at_line(row.line) + "offset " + quoted(text) + " in column " +
                        t_.offset_name + " is not a finite number (--offset-log)"};
    }
    if (read && value > 0.0) return std::log(value);
    throw DesignError{at_line(row.line) + "exposure " + quoted(text) + " in column " +
                      t_.offset_name + " is not a positive number (--offset takes its log)"};
  }

  void header(const CsvRow& row) {
    const std::vector<std::string>& header = row.fields;
    // Without --count the last column holds the counts. In both searches below, the header's size
    // stands for a name not found, as it is one past the last valid index.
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
    if (has_offset()) {
      offset_column_ = header.size();
      for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == rules_.offset) offset_column_ = k;
      }
      if (offset_column_ == header.size()) {
        throw DesignError{at_line(row.line) + "no column '" + rules_.offset + "' for " +
                          offset_option()};
      }
      if (offset_column_ == count_column_) {
        throw DesignError{at_line(row.line) + offset_option() + " " + rules_.offset +
                          ": that is the count column" +
                          (count_name_.empty() ? " (the last, without --count)" : "")};
      }
      t_.offset_name = header[offset_column_];
      t_.offset_log = rules_.offset_log;
    }
    // Two columns are enough for one factor and the counts; an offset column takes a third.
    if (header.size() < (has_offset() ? 3u : 2u)) {
      throw DesignError{at_line(row.line) + "the header needs a column for each factor and one " +
                        "for the counts" + (has_offset() ? " besides " + t_.offset_name : "")};
    }
    t_.count_name = header[count_column_];
    // With only two columns a blank first name is not taken for row names, and the loop below
    // refuses it as a column without a name.
    row_names_ = header.size() > 2 && count_column_ != 0 && trim(header[0]).empty();
    for (std::size_t k = row_names_ ? 1 : 0; k < header.size(); ++k) {
      if (k == count_column_ || (has_offset() && k == offset_column_)) continue;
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
      // A declared factor starts with its full list of levels, any other with none, to be filled
      // by the rows. The index is filled from the same list, so both kinds are looked up alike.
      if (d >= 0) f.levels = declared_[d].levels;
      std::unordered_map<std::string, int> index;
      for (std::size_t l = 0; l < f.levels.size(); ++l) index.emplace(f.levels[l], int(l));
      // These four vectors grow together, one entry per factor. For a header of a blank name,
      // hair, eye and n, with n the counts, columns_ becomes 1, 2.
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
    // Declared levels count before any row is read, so a table they alone make too large is
    // refused at the header.
    check_table_cells(t_.factors, at_line(row.line), rules_.sizes);
  }

  // The index of the level of factor f in the row, a new level added.
  int level(std::size_t f, const CsvRow& row) {
    Factor& factor = t_.factors[f];
    const std::string name = trim(row.fields[columns_[f]]);
    // This comes before the lookup, so NA means unclassified even where --factor declares a level
    // of that name.
    if (name.empty() || name == "NA") return kUnclassified;
    const auto found = index_[f].find(name);
    if (found != index_[f].end()) return found->second;
    if (fixed_[f]) {
      throw DesignError{at_line(row.line) + "unknown level '" + name + "' of " + factor.name +
                        " (--factor gives " + level_list(factor) + ")"};
    }
    // The size before the insertion is the new level's index, so the first level met gets 0. The
    // table's size is checked again after each new level, since one more level enlarges the
    // complete table.
    const int index = static_cast<int>(factor.levels.size());
    factor.levels.push_back(name);
    index_[f].emplace(name, index);
    check_table_cells(t_.factors, at_line(row.line), rules_.sizes);
    return index;
  }

  // Each factor --factor does not fix in sorted order, the cells renumbered.
  void sort_levels() {
    // to[f][i] is the new index of old level i. Levels met as 9, 10, 2 are sorted to 2, 9, 10,
    // which gives 1, 2, 0. index_ keeps the old numbers, so no row may be read after this.
    std::vector<std::vector<int>> to(t_.factors.size());
    for (std::size_t f = 0; f < t_.factors.size(); ++f) {
      Factor& factor = t_.factors[f];
      const std::vector<std::string> old = factor.levels;
      if (!fixed_[f]) factor.levels = sorted_levels(old);
      for (const std::string& l : old) to[f].push_back(factor.level(l));
    }
    // Keys of a map cannot be changed in place, so the cells go into a new one. Unclassified
    // entries keep their -1, which has no place in the list of new indices.
    std::map<std::vector<int>, CellCount> counts;
    for (const auto& [cell, count] : t_.counts) {
      std::vector<int> c = cell;
      for (std::size_t f = 0; f < c.size(); ++f) {
        if (c[f] != kUnclassified) c[f] = to[f][c[f]];
      }
      counts.emplace(c, count);
    }
    t_.counts = std::move(counts);
  }

  // The counts added over the levels of the factor called name, which goes;
  // the exposures added too (the offsets: log(exp(a) + exp(b))).
  void add_over(const std::string& name) {
    // The factor is looked up by name on each call because every earlier removal shifts the
    // positions of those after it. A name given twice therefore fails the second time.
    const int f = find_factor(t_.factors, name);
    if (f < 0) {
      throw DesignError{"--sum-over " + quoted(name) + ": " + t_.path + " has no factor column " +
                        quoted(name) + " (its factors are " + factor_list(t_.factors) + ")"};
    }
    std::map<std::vector<int>, CellCount> counts;
    for (const auto& [cell, count] : t_.counts) {
      std::vector<int> c = cell;
      c.erase(c.begin() + f);
      // Cells that differed only in the removed factor now share a key, those unclassified on it
      // included. Counts 4 and 6 become 10, and the line kept is that of the first cell inserted.
      auto [it, inserted] = counts.emplace(c, count);
      if (inserted) continue;
      it->second.count += count.count;
      if (has_offset()) {
        // Taking out the larger offset keeps the exponential at 1 or below, so large offsets
        // cannot overflow. Exposures 2 and 6 give log 6 + log(1 + 1/3) = log 8.
        const double high = std::max(it->second.offset, count.offset);
        const double low = std::min(it->second.offset, count.offset);
        it->second.offset = high + std::log1p(std::exp(low - high));
      }
    }
    t_.counts = std::move(counts);
    t_.factors.erase(t_.factors.begin() + f);
  }

  LongTable t_;
  std::string count_name_;
  // Held by reference, as are the rules, so the caller's objects must outlive the Builder.
  const std::vector<Factor>& declared_;
  const ReadRules& rules_;
  bool row_names_ = false;  // column 1 is R's row names
  int rows_ = 0;            // data rows read
  bool header_done_ = false;
  std::size_t count_column_ = 0;
  std::size_t offset_column_ = 0;                            // with an offset
  std::vector<std::size_t> columns_;                         // the CSV column of each factor
  std::vector<bool> fixed_;                                  // its levels are declared
  std::vector<std::unordered_map<std::string, int>> index_;  // level name -> index, per factor
  std::vector<int> cell_;
};

}  // namespace

LongTable read_long_table(const std::string& path, const std::string& count_name,
                          const std::vector<Factor>& declared, const ReadRules& rules) {
  Builder b(path, count_name, declared, rules);
  read_csv(path, [&b](const CsvRow& row) { b.row(row); });
  return b.finish();
}

LongTable parse_long_table(const std::string& path, const std::string& text,
                           const std::string& count_name, const std::vector<Factor>& declared,
                           const ReadRules& rules) {
  Builder b(path, count_name, declared, rules);
  parse_csv(path, text, [&b](const CsvRow& row) { b.row(row); });
  return b.finish();
}

}  // namespace tabfit::design
