// Design: the columns of one model over the cells of a table, as the engine
// and the model builder read them: row by row, each row's nonzero values in
// increasing column order. Two representations stand behind it:
//   DenseDesign, a view of a matrix stored by columns (a job script's design,
//   which may hold any real values);
//   SparseDesign, the rows compressed to their nonzero values (a model built
//   from a formula: a factor's dummy columns put one value in each cell for
//   each term, so its storage grows with cells x terms, not cells x
//   parameters).
#ifndef TABFIT_CORE_DESIGN_H
#define TABFIT_CORE_DESIGN_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tabfit {

class Design {
 public:
  virtual ~Design() = default;
  virtual std::size_t rows() const = 0;
  virtual int columns() const = 0;
  // The most nonzero values a row has: the size row()'s buffers need.
  virtual int widest_row() const = 0;
  // The nonzero values of row i (from 0): their columns (from 0, increasing)
  // in col, the values in val; returns how many.
  virtual int row(std::size_t i, int* col, double* val) const = 0;
};

// A matrix of rows x columns stored by columns, leading dimension ld (at
// least rows), referenced and never altered.
class DenseDesign final : public Design {
 public:
  DenseDesign(const double* c, std::size_t rows, int columns, std::size_t ld);
  std::size_t rows() const override { return rows_; }
  int columns() const override { return columns_; }
  int widest_row() const override { return columns_; }
  int row(std::size_t i, int* col, double* val) const override;

 private:
  const double* c_;
  std::size_t rows_;
  int columns_;
  std::size_t ld_;
};

// Some rows of another design (their numbers increasing, from 0), as a
// design of those rows alone; the other design is referenced, not copied.
class RowsOf final : public Design {
 public:
  RowsOf(const Design& base, std::vector<std::size_t> rows) : base_(base), rows_(std::move(rows)) {}
  std::size_t rows() const override { return rows_.size(); }
  int columns() const override { return base_.columns(); }
  int widest_row() const override { return base_.widest_row(); }
  int row(std::size_t i, int* col, double* val) const override {
    return base_.row(rows_[i], col, val);
  }

 private:
  const Design& base_;
  std::vector<std::size_t> rows_;
};

// Rows of values, built a row at a time: add() the row's nonzero values in
// increasing column order, then end_row(). The values of the rows are kept
// only once one of them is not 1, as 32-bit whole numbers while they all are
// (a factor's codes, whole scores), as doubles once one is not.
class SparseDesign final : public Design {
 public:
  explicit SparseDesign(int columns = 0) : columns_(columns) {}
  std::size_t rows() const override { return rows_; }
  int columns() const override { return columns_; }
  int widest_row() const override { return widest_; }
  int row(std::size_t i, int* col, double* val) const override;

  void add(int column, double value);
  void end_row();
  // Room for rows and nonzero values, so that building them reallocates
  // nothing (std::bad_alloc when it cannot be had).
  void reserve(std::size_t rows, std::size_t values);

  std::size_t nonzeros() const;
  // Element (i, k), from 0; 0 where the row has no value in column k.
  double value(std::size_t i, int k) const;
  // Row i with every column's value.
  std::vector<double> dense_row(std::size_t i) const;
  // Every row in full (small designs: the tests, the job script).
  std::vector<std::vector<double>> dense() const;
  // The design of rows given in full, each of columns values (the first
  // row's number, or 0 without rows, when not given).
  static SparseDesign from_rows(const std::vector<std::vector<double>>& rows, int columns);
  static SparseDesign from_rows(const std::vector<std::vector<double>>& rows);
  // The design of the columns keep (increasing), numbered from 0 in that order.
  SparseDesign with_columns(const std::vector<int>& keep) const;
  // The design of the columns of this one followed by those of other, over
  // the same rows.
  SparseDesign beside(const SparseDesign& other) const;
  // The rows of the parts (each built on its own, of columns columns; every
  // part but the last of the same number of rows) one after another; the
  // parts are taken over, not copied.
  static SparseDesign joined(std::vector<SparseDesign>&& parts, int columns);

 private:
  // The rows in pieces of piece_rows_ rows (the last may hold fewer; 0: one
  // piece), each piece's values compressed by rows: row r of a piece has
  // the values start[r] .. start[r + 1] - 1.
  struct Piece {
    std::vector<std::size_t> start{0};
    std::vector<std::int32_t> col;
    // how the values are kept: not at all while every one is 1, in val while
    // every one is whole, in real once one is not
    enum class Kept : char { ones, whole, real } kept = Kept::ones;
    std::vector<std::int32_t> val;
    std::vector<double> real;
  };
  // The value at of a piece.
  static double value_at(const Piece& p, std::size_t at);
  // The piece of row i, and i's row within it.
  const Piece& piece_of(std::size_t& i) const;

  int columns_ = 0;
  int widest_ = 0;
  std::size_t rows_ = 0;
  std::size_t piece_rows_ = 0;
  std::vector<Piece> pieces_ = std::vector<Piece>(1);
};

}  // namespace tabfit

#endif
