#include "core/design.h"

#include <algorithm>

namespace tabfit {

DenseDesign::DenseDesign(const double* c, std::size_t rows, int columns, std::size_t ld)
    : c_(c), rows_(rows), columns_(columns), ld_(ld) {}

int DenseDesign::row(std::size_t i, int* col, double* val) const {
  int n = 0;
  for (int k = 0; k < columns_; ++k) {
    const double v = c_[static_cast<std::size_t>(k) * ld_ + i];
    if (v == 0.0) continue;
    col[n] = k;
    val[n] = v;
    ++n;
  }
  return n;
}

int SparseDesign::row(std::size_t i, int* col, double* val) const {
  const std::size_t b = start_[i], e = start_[i + 1];
  const int n = static_cast<int>(e - b);
  for (int j = 0; j < n; ++j) {
    col[j] = col_[b + static_cast<std::size_t>(j)];
    val[j] = val_.empty() ? 1.0 : static_cast<double>(val_[b + static_cast<std::size_t>(j)]);
  }
  return n;
}

void SparseDesign::add(int column, int value) {
  if (value == 0) return;
  if (value != 1 && val_.empty()) {
    val_.reserve(col_.capacity());
    val_.assign(col_.size(), 1);
  }
  col_.push_back(column);
  if (!val_.empty()) val_.push_back(value);
}

void SparseDesign::end_row() {
  widest_ = std::max(widest_, static_cast<int>(col_.size() - start_.back()));
  start_.push_back(col_.size());
}

void SparseDesign::reserve(std::size_t rows, std::size_t values) {
  start_.reserve(rows + 1);
  col_.reserve(values);
}

int SparseDesign::value(std::size_t i, int k) const {
  const auto b = col_.begin() + static_cast<std::ptrdiff_t>(start_[i]);
  const auto e = col_.begin() + static_cast<std::ptrdiff_t>(start_[i + 1]);
  const auto at = std::lower_bound(b, e, k);
  if (at == e || *at != k) return 0;
  return val_.empty() ? 1 : val_[static_cast<std::size_t>(at - col_.begin())];
}

std::vector<int> SparseDesign::dense_row(std::size_t i) const {
  std::vector<int> r(static_cast<std::size_t>(columns_), 0);
  for (std::size_t j = start_[i]; j < start_[i + 1]; ++j) {
    r[static_cast<std::size_t>(col_[j])] = val_.empty() ? 1 : val_[j];
  }
  return r;
}

std::vector<std::vector<int>> SparseDesign::dense() const {
  std::vector<std::vector<int>> d;
  for (std::size_t i = 0; i < rows(); ++i) d.push_back(dense_row(i));
  return d;
}

SparseDesign SparseDesign::from_rows(const std::vector<std::vector<int>>& rows, int columns) {
  SparseDesign d(columns);
  for (const std::vector<int>& r : rows) {
    for (std::size_t k = 0; k < r.size(); ++k) d.add(static_cast<int>(k), r[k]);
    d.end_row();
  }
  return d;
}

SparseDesign SparseDesign::with_columns(const std::vector<int>& keep) const {
  std::vector<int> renumber(static_cast<std::size_t>(columns_), -1);
  for (std::size_t k = 0; k < keep.size(); ++k)
    renumber[static_cast<std::size_t>(keep[k])] = static_cast<int>(k);
  SparseDesign d(static_cast<int>(keep.size()));
  d.reserve(rows(), col_.size());
  for (std::size_t i = 0; i < rows(); ++i) {
    for (std::size_t j = start_[i]; j < start_[i + 1]; ++j) {
      const int k = renumber[static_cast<std::size_t>(col_[j])];
      if (k >= 0) d.add(k, val_.empty() ? 1 : val_[j]);
    }
    d.end_row();
  }
  return d;
}

SparseDesign SparseDesign::beside(const SparseDesign& other) const {
  SparseDesign d(columns_ + other.columns_);
  d.reserve(rows(), col_.size() + other.col_.size());
  for (std::size_t i = 0; i < rows(); ++i) {
    for (std::size_t j = start_[i]; j < start_[i + 1]; ++j)
      d.add(col_[j], val_.empty() ? 1 : val_[j]);
    for (std::size_t j = other.start_[i]; j < other.start_[i + 1]; ++j) {
      d.add(columns_ + other.col_[j], other.val_.empty() ? 1 : other.val_[j]);
    }
    d.end_row();
  }
  return d;
}

}  // namespace tabfit
