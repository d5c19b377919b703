/*
 * Grows the arrays of a job record and resets the record to its defaults. Each hold function only
 * ever enlarges, so statements may ask for storage in whatever order and repeatedly without losing
 * what was read. set_defaults() empties the record first and then asks for size 0, which yields
 * the base storage.
 */
#include "core/jobdata.h"

#include <algorithm>

namespace tabfit {

namespace {

std::size_t at_least_base(int n) { return static_cast<std::size_t>(std::max(n, kBaseStorage)); }

}  // namespace

void JobData::hold_counts(int n) {
  if (obs.size() < at_least_base(n)) obs.resize(at_least_base(n), 0.0);
}

void JobData::hold_cells(int n) {
  if (filter.size() < at_least_base(n)) filter.resize(at_least_base(n), 0);
}

void JobData::hold_scatter(int n) {
  if (scatter.size() < at_least_base(n)) scatter.resize(at_least_base(n), 0);
}

void JobData::hold_design(int rows, int columns) {
  const int ld = std::max({rows, kBaseStorage, ldc});
  // The storage keeps one column more than the parameters: the EM fit's
  // spare column in a design of kBaseStorage columns.
  const int nc = std::max({columns + 1, kBaseStorage + 1, ncolc});
  // A new leading dimension moves every column, so the design is copied column by column: when ldc
  // goes from 100 to 150, the second column moves from element 100 to 150. Labels and start values
  // do not depend on ldc and are copied straight.
  if (ld != ldc || nc != ncolc) {
    std::vector<double> grown(static_cast<std::size_t>(ld) * static_cast<std::size_t>(nc), 0.0);
    for (int k = 0; k < ncolc; ++k) {
      std::copy(c.begin() + static_cast<std::ptrdiff_t>(k) * ldc,
                c.begin() + static_cast<std::ptrdiff_t>(k + 1) * ldc,
                grown.begin() + static_cast<std::ptrdiff_t>(k) * ld);
    }
    std::vector<char> names(static_cast<std::size_t>(nc) * LABELLEN, ' ');
    std::copy(labels.begin(), labels.end(), names.begin());
    std::vector<int> chosen(static_cast<std::size_t>(nc));
    for (int k = 0; k < nc; ++k) chosen[k] = k < static_cast<int>(sel.size()) ? sel[k] : k + 1;
    std::vector<double> start(static_cast<std::size_t>(nc), 0.0);
    std::copy(beta.begin(), beta.end(), start.begin());
    // All four arrays are allocated before the first swap, and swaps do not throw, so a failed
    // allocation leaves the record consistent.
    c.swap(grown);
    labels.swap(names);
    sel.swap(chosen);
    beta.swap(start);
    ldc = ld;
    ncolc = nc;
  }
}

void set_defaults(JobData& job) {
  job = JobData{};
  job.hold_counts(0);
  job.hold_cells(0);
  job.hold_design(0, 0);
  job.hold_scatter(0);
}

}  // namespace tabfit
