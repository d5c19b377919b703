// A job of a complete table with a dummy-coded design, for the tests of
// tables beyond the hybrid method's sizes: the cells every combination of the
// factors' levels (the last fastest), the constant and, for each term, the
// products of its factors' indicators of levels 2 and up; the counts a fixed
// pattern that no log-linear model of few terms fits exactly.
#ifndef TABFIT_TESTS_SUPPORT_DUMMY_JOB_H
#define TABFIT_TESTS_SUPPORT_DUMMY_JOB_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/jobdata.h"

namespace tabfit::testing {

// The count of cell i: 1 to 29.
inline double pattern_count(std::uint64_t i) {
  std::uint64_t x = i * 6364136223846793005ULL + 1442695040888963407ULL;
  x ^= x >> 33;
  return static_cast<double>(1 + x % 29);
}

// The cells of every combination of the factors' levels (from 0, the last
// fastest).
inline std::vector<std::vector<int>> dummy_cells(const std::vector<int>& levels) {
  int nx = 1;
  for (int l : levels) nx *= l;
  std::vector<std::vector<int>> cells(nx, std::vector<int>(levels.size()));
  for (int i = 0; i < nx; ++i) {
    int rest = i;
    for (int f = static_cast<int>(levels.size()) - 1; f >= 0; --f) {
      cells[i][f] = rest % levels[f];
      rest /= levels[f];
    }
  }
  return cells;
}

// The columns: each a list of (factor, level) pairs, from 0, that must all
// hold; the constant first (no pairs).
using DummyColumn = std::vector<std::pair<int, int>>;
inline std::vector<DummyColumn> dummy_columns(const std::vector<int>& levels,
                                              const std::vector<std::vector<int>>& terms) {
  std::vector<DummyColumn> columns = {{}};
  for (const std::vector<int>& term : terms) {
    std::vector<DummyColumn> made = {{}};
    for (int f : term) {
      std::vector<DummyColumn> next;
      for (const auto& partial : made) {
        for (int a = 1; a < levels[f]; ++a) {
          auto c = partial;
          c.push_back({f, a});
          next.push_back(c);
        }
      }
      made = next;
    }
    columns.insert(columns.end(), made.begin(), made.end());
  }
  return columns;
}

// The design's rows, a value for each column of each cell.
inline std::vector<std::vector<double>> dummy_rows(const std::vector<int>& levels,
                                                   const std::vector<std::vector<int>>& terms) {
  const std::vector<std::vector<int>> cells = dummy_cells(levels);
  const std::vector<DummyColumn> columns = dummy_columns(levels, terms);
  std::vector<std::vector<double>> rows(cells.size(), std::vector<double>(columns.size()));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      bool on = true;
      for (const auto& [f, a] : columns[k]) on = on && cells[i][f] == a;
      rows[i][k] = on ? 1 : 0;
    }
  }
  return rows;
}

// job: set to the defaults and given the table, the design and the counts.
inline void make_dummy_job(JobData& job, const std::vector<int>& levels,
                           const std::vector<std::vector<int>>& terms) {
  set_defaults(job);
  const std::vector<std::vector<double>> rows = dummy_rows(levels, terms);
  const int nx = static_cast<int>(rows.size());
  const int npar = static_cast<int>(rows[0].size());
  job.hold_design(nx, npar);
  job.hold_counts(nx);
  job.hold_cells(nx);
  job.nx = job.nj = job.nrow = nx;
  job.npar = npar;
  for (int i = 0; i < nx; ++i) {
    job.filter[i] = i + 1;
    job.obs[i] = pattern_count(static_cast<std::uint64_t>(i));
    for (int k = 0; k < npar; ++k) job.design(i + 1, k + 1) = rows[i][k];
  }
}

}  // namespace tabfit::testing

#endif
