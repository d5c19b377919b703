/*
 * Derives the observed side of a job from the kept cells of its complete table, then fills in the
 * counts from the data. observe gives each kept cell the key of the observed cell it falls into,
 * numbers the distinct keys in sorted order and stores those numbers as the filter. read_counts
 * looks up one row per observed cell, or per kept cell if there are no observed cells, so for an
 * incomplete table observe must have run first.
 */
#include "design/observed.h"

#include <cmath>
#include <iterator>
#include <map>

#include "core/quote.h"
#include "design/error.h"
#include "design/limits.h"

namespace tabfit::design {

void observe(Job& job, const LongTable& table, const CategoryMap& map, const Patterns& patterns,
             int first_data) {
  const bool mapped = !map.factors.empty();
  if (mapped) {
    job.observed_factors = table.factors;
  } else {
    if (job.pattern >= 0) job.observed_factors.push_back(job.factors[job.pattern]);
    for (std::size_t f = first_data; f < job.factors.size(); ++f) {
      job.observed_factors.push_back(job.factors[f]);
    }
  }
  std::vector<Cell> keys;
  for (const Cell& cell : job.cells.kept) {
    const Cell data(cell.begin() + first_data, cell.end());
    Cell key;
    if (mapped) {
      Factor& seen = job.observed_factors[0];
      const std::string& category = map.category.at(data);
      // A category the data lack goes after the table's own levels, which so keep the indices that
      // the table's keys use.
      if (seen.level(category) < 0) seen.levels.push_back(category);  // no row: no count
      key.push_back(seen.level(category));
    } else {
      key = data;
      if (job.pattern >= 0) {
        const int p = cell[job.pattern];
        for (std::size_t f = 0; f < key.size(); ++f) {
          // With only the first of two factors classified, cells (1,0) and (1,2) both become
          // (1,kUnclassified) and share one observed cell.
          if (!patterns.classified[p][f]) key[f] = kUnclassified;
        }
        key.insert(key.begin(), p);
      }
    }
    keys.push_back(key);
  }
  std::map<Cell, int> index;
  for (const Cell& k : keys) index.emplace(k, 0);
  int n = 0;
  for (auto& [key, i] : index) {
    // The map runs in key order and numbering starts at 1: keys {0}, {2}, {2} give the filter 1,
    // 2, 2.
    i = ++n;
    job.observed_cells.push_back(key);
  }
  for (const Cell& k : keys) job.filter.push_back(index.at(k));
  if (mapped) {
    const Factor& seen = job.observed_factors[0];
    for (std::size_t l = 0; l < table.factors[0].levels.size(); ++l) {
      if (index.count(Cell{static_cast<int>(l)}) == 0) {
        throw DesignError{"--map " + map.path + ": no combination of the levels is seen as " +
                          seen.name + "=" + seen.levels[l] + ", a category of " + table.path};
      }
    }
  }
}

void read_counts(Job& job, const LongTable& table, const Options& o, int first_data) {
  const bool incomplete = !job.observed_cells.empty();
  const std::vector<Cell>& cells = incomplete ? job.observed_cells : job.cells.kept;
  const std::vector<Factor>& factors = incomplete ? job.observed_factors : job.factors;
  // The leading entry is no column of the data, so it is dropped before the lookup: (p,1,2) is
  // sought as (1,2).
  const bool strip = incomplete ? job.pattern >= 0 : first_data > 0;
  // the offsets of a complete table's cells (build_job refuses them for an incomplete one)
  const bool offset = !table.offset_name.empty() && !incomplete;
  job.offset_name = table.offset_name;
  job.offset_log = table.offset_log;
  double total = 0.0;
  // the cells come in the order of the table's keys, as a rule: the key after the last
  // one found is tried first, and the search made only when it is not the cell's
  auto next = table.counts.begin();
  Cell key;
  for (const Cell& cell : cells) {
    key.assign(cell.begin() + (strip ? 1 : 0), cell.end());
    auto it = next != table.counts.end() && next->first == key ? next : table.counts.find(key);
    // Moves on only after a hit; a cell without a row leaves next where the following cell may
    // still match.
    if (it != table.counts.end()) next = std::next(it);
    double count = 0.0;
    if (it != table.counts.end()) {
      count = it->second.count;
      if (offset) job.offset.push_back(it->second.offset);
    } else if (offset) {
      // without a row the cell has no exposure, --absent zero or not
      throw DesignError{o.data + ": no row for the cell " + cell_name(factors, cell) +
                        ", so no exposure (" + (table.offset_log ? "--offset-log " : "--offset ") +
                        table.offset_name + "): give its row, or leave the cell out with --omit"};
    } else if (o.absent != "zero") {
      throw DesignError{o.data + ": no row for the cell " + cell_name(factors, cell) +
                        " (a count of 0 needs its row too, or give --absent zero)"};
    }
    job.counts.push_back(count);
    // The fraction is dropped after each addition: 1.5 and 1.5 total 2, by way of 1 and 2.5.
    total = std::trunc(total + count);
  }
  if (total > kMaxTotal) {
    throw DesignError{o.data + ": the counts add up to more than 2147483647, tabfit's limit"};
  }
}

}  // namespace tabfit::design
