/*
 * Hands out a design's nonzero values row by row, from a matrix stored by columns or from
 * compressed rows. Compressed rows are built by add() for each value and end_row() to close the
 * row, both on the last piece; until end_row() runs, the added values belong to no row. Readers
 * find the piece with piece_of() and read its values through value_at(), whichever form it keeps.
 * with_columns() and beside() read with row() and rebuild with add(), so their results are one
 * piece, while joined() moves whole pieces.
 */
#include "core/design.h"

#include <algorithm>
#include <cmath>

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

// Changes i in place: the caller passes the row of the design and must use i afterwards as the row
// within the returned piece. With pieces of 100 rows, row 230 gives piece 2 and leaves i at 30.
const SparseDesign::Piece& SparseDesign::piece_of(std::size_t& i) const {
  if (piece_rows_ == 0) return pieces_[0];
  const std::size_t p = i / piece_rows_;
  i -= p * piece_rows_;
  return pieces_[p];
}

int SparseDesign::row(std::size_t i, int* col, double* val) const {
  const Piece& p = piece_of(i);
  const std::size_t b = p.start[i], e = p.start[i + 1];
  const int n = static_cast<int>(e - b);
  for (int j = 0; j < n; ++j) {
    const std::size_t at = b + static_cast<std::size_t>(j);
    col[j] = p.col[at];
    val[j] = value_at(p, at);
  }
  return n;
}

double SparseDesign::value_at(const Piece& p, std::size_t at) {
  switch (p.kept) {
    case Piece::Kept::ones:
      break;
    case Piece::Kept::whole:
      return static_cast<double>(p.val[at]);
    case Piece::Kept::real:
      return p.real[at];
  }
  return 1.0;
}

void SparseDesign::add(int column, double value) {
  // Zeros are never stored, so from_rows() can pass full rows, and value() can take a missing
  // column as 0.
  if (value == 0.0) return;
  Piece& p = pieces_.back();
  // The bound keeps the later cast to 32 bits in range. A larger whole number, an infinity or a
  // NaN fails this test and turns the piece to doubles.
  const bool whole = value == std::trunc(value) && std::fabs(value) <= 2147483647.0;
  if (!whole && p.kept != Piece::Kept::real) {
    // The values so far are rewritten before the new one is appended, so the value array stays
    // parallel to col. After 1 and 3, a 2.5 makes real {1, 3} first and then adds 2.5. Reserving
    // col's capacity carries the room asked for in reserve() over to the new array.
    p.real.reserve(p.col.capacity());
    if (p.kept == Piece::Kept::ones) {
      p.real.assign(p.col.size(), 1.0);
    } else {
      p.real.assign(p.val.begin(), p.val.end());
      p.val = std::vector<std::int32_t>();
    }
    p.kept = Piece::Kept::real;
  } else if (value != 1.0 && p.kept == Piece::Kept::ones) {
    p.val.reserve(p.col.capacity());
    // The earlier entries were all 1 and had no storage, so they are written out now.
    p.val.assign(p.col.size(), 1);
    p.kept = Piece::Kept::whole;
  }
  p.col.push_back(column);
  if (p.kept == Piece::Kept::real) {
    p.real.push_back(value);
  } else if (p.kept == Piece::Kept::whole) {
    p.val.push_back(static_cast<std::int32_t>(value));
  }
}

void SparseDesign::end_row() {
  Piece& p = pieces_.back();
  // start.back() is still where this row began, so the width must be taken before the new end is
  // pushed. A row without values is closed the same way and has width 0.
  widest_ = std::max(widest_, static_cast<int>(p.col.size() - p.start.back()));
  p.start.push_back(p.col.size());
  ++rows_;
}

void SparseDesign::reserve(std::size_t rows, std::size_t values) {
  pieces_.back().start.reserve(rows + 1);
  pieces_.back().col.reserve(values);
}

std::size_t SparseDesign::nonzeros() const {
  std::size_t n = 0;
  for (const Piece& p : pieces_) n += p.col.size();
  return n;
}

double SparseDesign::value(std::size_t i, int k) const {
  const Piece& p = piece_of(i);
  const auto b = p.col.begin() + static_cast<std::ptrdiff_t>(p.start[i]);
  const auto e = p.col.begin() + static_cast<std::ptrdiff_t>(p.start[i + 1]);
  // The binary search relies on the increasing column order within the row.
  const auto at = std::lower_bound(b, e, k);
  if (at == e || *at != k) return 0.0;
  return value_at(p, static_cast<std::size_t>(at - p.col.begin()));
}

std::vector<double> SparseDesign::dense_row(std::size_t i) const {
  std::vector<double> r(static_cast<std::size_t>(columns_), 0.0);
  const Piece& p = piece_of(i);
  for (std::size_t j = p.start[i]; j < p.start[i + 1]; ++j) {
    r[static_cast<std::size_t>(p.col[j])] = value_at(p, j);
  }
  return r;
}

std::vector<std::vector<double>> SparseDesign::dense() const {
  std::vector<std::vector<double>> d;
  for (std::size_t i = 0; i < rows(); ++i) d.push_back(dense_row(i));
  return d;
}

SparseDesign SparseDesign::from_rows(const std::vector<std::vector<double>>& rows, int columns) {
  SparseDesign d(columns);
  for (const std::vector<double>& r : rows) {
    for (std::size_t k = 0; k < r.size(); ++k) d.add(static_cast<int>(k), r[k]);
    d.end_row();
  }
  return d;
}

SparseDesign SparseDesign::from_rows(const std::vector<std::vector<double>>& rows) {
  return from_rows(rows, rows.empty() ? 0 : static_cast<int>(rows[0].size()));
}

SparseDesign SparseDesign::joined(std::vector<SparseDesign>&& parts, int columns) {
  SparseDesign d(columns);
  d.pieces_.clear();
  for (SparseDesign& part : parts) {
    if (part.rows_ == 0) continue;
    // The first part with rows sets the piece length that piece_of() divides by, which is why the
    // parts after it, except the last, must have as many rows.
    if (d.pieces_.empty()) d.piece_rows_ = part.rows_;
    d.rows_ += part.rows_;
    d.widest_ = std::max(d.widest_, part.widest_);
    for (Piece& p : part.pieces_) d.pieces_.push_back(std::move(p));
    part = SparseDesign(columns);
  }
  if (d.pieces_.size() <= 1) d.piece_rows_ = 0;
  // add(), end_row() and piece_of() expect at least one piece, even in a design without rows.
  if (d.pieces_.empty()) d.pieces_.emplace_back();
  return d;
}

SparseDesign SparseDesign::with_columns(const std::vector<int>& keep) const {
  std::vector<int> renumber(static_cast<std::size_t>(columns_), -1);
  for (std::size_t k = 0; k < keep.size(); ++k) {
    // Columns not in keep stay at -1 and are dropped below. With keep {1, 4}, old column 4 becomes
    // 1; as keep increases, the new numbers keep each row's order.
    renumber[static_cast<std::size_t>(keep[k])] = static_cast<int>(k);
  }
  SparseDesign d(static_cast<int>(keep.size()));
  d.reserve(rows(), nonzeros());
  std::vector<int> col(static_cast<std::size_t>(widest_));
  std::vector<double> val(static_cast<std::size_t>(widest_));
  for (std::size_t i = 0; i < rows(); ++i) {
    const int n = row(i, col.data(), val.data());
    for (int j = 0; j < n; ++j) {
      const int k = renumber[static_cast<std::size_t>(col[j])];
      if (k >= 0) d.add(k, val[j]);
    }
    d.end_row();
  }
  return d;
}

SparseDesign SparseDesign::beside(const SparseDesign& other) const {
  SparseDesign d(columns_ + other.columns_);
  d.reserve(rows(), nonzeros() + other.nonzeros());
  // The buffers serve rows of both designs in turn, so they take the wider of the two.
  const std::size_t width = static_cast<std::size_t>(std::max(widest_, other.widest_));
  std::vector<int> col(width);
  std::vector<double> val(width);
  for (std::size_t i = 0; i < rows(); ++i) {
    int n = row(i, col.data(), val.data());
    for (int j = 0; j < n; ++j) d.add(col[j], val[j]);
    n = other.row(i, col.data(), val.data());
    for (int j = 0; j < n; ++j) d.add(columns_ + col[j], val[j]);
    d.end_row();
  }
  return d;
}

}  // namespace tabfit
