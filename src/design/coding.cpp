#include "design/coding.h"

#include <cmath>

#include "design/element.h"
#include "design/error.h"
#include "design/limits.h"

namespace tabfit::design {

std::vector<int> reference_levels(const std::vector<Factor>& factors, Coding coding,
                                  const std::vector<std::string>& options) {
  std::vector<int> reference;
  for (const Factor& f : factors) {
    reference.push_back(coding == Coding::dummy ? 0 : static_cast<int>(f.levels.size()) - 1);
  }
  std::vector<bool> given(factors.size(), false);
  for (const std::string& decl : options) {
    for (const std::string& piece : split(decl, ',')) {
      const std::string where = "--reference '" + piece + "': ";
      const FactorLevel fl = parse_factor_level(piece, factors, where, "FACTOR=LEVEL");
      if (given[fl.factor]) {
        throw DesignError{where + "a second reference level of " + factors[fl.factor].name};
      }
      given[fl.factor] = true;
      reference[fl.factor] = fl.level;
    }
  }
  return reference;
}

long column_count(const std::vector<Term>& terms, const std::vector<Factor>& factors) {
  long total = 1;  // the constant
  for (const Term& term : terms) {
    long n = 1;
    for (int code : term) {
      n *= element_column_count(decode_element(code), factors);
      if (n > kMaxModelColumns) n = kMaxModelColumns + 1;
    }
    total += n;
    if (total > kMaxModelColumns) return kMaxModelColumns + 1;
  }
  return total;
}

std::vector<Column> model_columns(const std::vector<Term>& terms,
                                  const std::vector<Factor>& factors,
                                  const std::vector<int>& reference) {
  std::vector<Column> columns{Column{}};
  for (const Term& term : terms) {
    // the columns of each part of the term
    std::vector<std::vector<int>> own;
    for (int code : term) own.push_back(element_columns(decode_element(code), factors, reference));
    bool empty = false;
    for (const auto& o : own) empty = empty || o.empty();
    if (empty) continue;  // a factor of one level has no column
    std::vector<std::size_t> at(term.size(), 0);
    for (;;) {
      Column c{term, {}};
      for (std::size_t k = 0; k < term.size(); ++k) c.levels.push_back(own[k][at[k]]);
      columns.push_back(c);
      std::size_t k = term.size();
      while (k-- > 0) {
        if (++at[k] < own[k].size()) break;
        at[k] = 0;
      }
      if (k == static_cast<std::size_t>(-1)) break;
    }
  }
  return columns;
}

int design_value(const Column& column, const Cell& cell, const std::vector<Factor>& factors,
                 Coding coding, const std::vector<int>& reference) {
  long v = 1;
  for (std::size_t k = 0; k < column.term.size() && v != 0; ++k) {
    v *= element_value(decode_element(column.term[k]), column.levels[k], cell, factors,
                       coding == Coding::effect, reference);
    if (v > kMaxDesignValue || v < -kMaxDesignValue) {
      throw DesignError{"the column " + column_name(column, factors) + " has a value beyond " +
                        std::to_string(kMaxDesignValue) + ": give smaller --scores"};
    }
  }
  return static_cast<int>(v);
}

std::string column_name(const Column& column, const std::vector<Factor>& factors) {
  if (column.term.empty()) return "constant";
  std::string s;
  for (std::size_t k = 0; k < column.term.size(); ++k) {
    s += (k ? ":" : "") +
         element_column_name(decode_element(column.term[k]), column.levels[k], factors);
  }
  return s;
}

std::vector<int> dependent_columns(const std::vector<std::vector<int>>& design) {
  // Gram-Schmidt over the columns in order; the values are small integers,
  // so a relative tolerance far above rounding separates dependence.
  std::vector<int> dependent;
  if (design.empty()) return dependent;
  const std::size_t rows = design.size();
  const std::size_t cols = design[0].size();
  std::vector<std::vector<double>> basis;
  for (std::size_t j = 0; j < cols; ++j) {
    if (basis.size() == rows) {  // the rows are spanned: nothing more is independent
      dependent.push_back(static_cast<int>(j));
      continue;
    }
    std::vector<double> v(rows);
    double norm0 = 0.0;
    for (std::size_t i = 0; i < rows; ++i) {
      v[i] = design[i][j];
      norm0 += v[i] * v[i];
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& b : basis) {
        double dot = 0.0;
        for (std::size_t i = 0; i < rows; ++i) dot += v[i] * b[i];
        for (std::size_t i = 0; i < rows; ++i) v[i] -= dot * b[i];
      }
    }
    double norm = 0.0;
    for (double x : v) norm += x * x;
    if (norm0 == 0.0 || norm <= 1e-18 * norm0 * static_cast<double>(rows * cols) || norm < 1e-12) {
      dependent.push_back(static_cast<int>(j));
      continue;
    }
    const double len = std::sqrt(norm);
    for (double& x : v) x /= len;
    basis.push_back(v);
  }
  return dependent;
}

}  // namespace tabfit::design
