#include "design/coding.h"

#include <cmath>

#include "core/blocks.h"
#include "design/element.h"
#include "design/error.h"
#include "design/limits.h"
#include "design/termcoding.h"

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
  const std::vector<std::vector<Mode>> modes = part_modes(terms);
  long total = 1;  // the constant
  for (std::size_t t = 0; t < terms.size(); ++t) {
    long n = 1;
    for (std::size_t k = 0; k < terms[t].size(); ++k) {
      n *= element_column_count(decode_element(terms[t][k]), modes[t][k], factors);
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
  const std::vector<std::vector<Mode>> modes = part_modes(terms);
  std::vector<Column> columns{Column{}};
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const Term& term = terms[t];
    // the columns of each part of the term
    std::vector<std::vector<int>> own;
    for (std::size_t k = 0; k < term.size(); ++k) {
      own.push_back(element_columns(decode_element(term[k]), modes[t][k], factors, reference));
    }
    bool empty = false;
    for (const auto& o : own) empty = empty || o.empty();
    if (empty) continue;  // a factor of one level has no column
    std::vector<std::size_t> at(term.size(), 0);
    for (;;) {
      Column c{term, {}, modes[t]};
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

namespace {

// A product of a column's parts kept within the design's values.
void check_value(double v, const Column& column, const std::vector<Factor>& factors) {
  if (v > kMaxDesignValue || v < -kMaxDesignValue) {
    throw DesignError{"the column " + column_name(column, factors) + " has a value beyond " +
                      std::to_string(kMaxDesignValue) + ": give smaller --scores"};
  }
}

}  // namespace

double design_value(const Column& column, const Cell& cell, const std::vector<Factor>& factors,
                    Coding coding, const std::vector<int>& reference) {
  double v = 1.0;
  for (std::size_t k = 0; k < column.term.size() && v != 0; ++k) {
    v *= element_value(decode_element(column.term[k]), column.modes[k], column.levels[k], cell,
                       factors, coding == Coding::effect, reference);
    check_value(v, column, factors);
  }
  return v;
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

namespace {

// A term's block of columns: where it starts, and for each part the element
// and its own columns (the last part varying fastest).
struct TermBlock {
  int first = 0;
  std::vector<int> part;    // index into the distinct elements
  std::vector<int> stride;  // columns passed over by one step of the part
};

}  // namespace

SparseDesign model_design(const std::vector<Term>& terms, const std::vector<Column>& columns,
                          const std::vector<Cell>& cells, const std::vector<Factor>& factors,
                          Coding coding, const std::vector<int>& reference, int threads) {
  // the distinct parts of the terms (a part and its mode), and the blocks of
  // columns model_columns gives
  const std::vector<std::vector<Mode>> modes = part_modes(terms);
  std::vector<std::pair<int, Mode>> codes;
  std::vector<std::vector<int>> own;  // own columns of each distinct part
  std::vector<TermBlock> blocks;
  int first = 1;  // after the constant
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const Term& term = terms[t];
    TermBlock b;
    b.first = first;
    long size = 1;
    for (std::size_t k = 0; k < term.size(); ++k) {
      const std::pair<int, Mode> code{term[k], modes[t][k]};
      std::size_t d = 0;
      while (d < codes.size() && codes[d] != code) ++d;
      if (d == codes.size()) {
        codes.push_back(code);
        own.push_back(element_columns(decode_element(code.first), code.second, factors, reference));
      }
      b.part.push_back(static_cast<int>(d));
      size *= static_cast<long>(own[d].size());
    }
    if (size == 0) continue;  // a factor of one level has no column
    b.stride.assign(term.size(), 1);
    for (std::size_t k = term.size() - 1; k-- > 0;) {
      b.stride[k] =
          b.stride[k + 1] * static_cast<int>(own[static_cast<std::size_t>(b.part[k + 1])].size());
    }
    first += static_cast<int>(size);
    blocks.push_back(b);
  }
  if (first != static_cast<int>(columns.size())) {
    throw DesignError{"internal: the columns of the terms do not add up"};
  }
  const bool effect = coding == Coding::effect;
  // for each distinct part that is a factor, the own column of each of its
  // levels (-1: the reference, which has none)
  std::vector<std::vector<int>> level_column(codes.size());
  for (std::size_t d = 0; d < codes.size(); ++d) {
    const Element e = decode_element(codes[d].first);
    if (e.kind != Kind::factor) continue;
    level_column[d].assign(factors[static_cast<std::size_t>(e.f)].levels.size(), -1);
    for (std::size_t a = 0; a < own[d].size(); ++a) {
      level_column[d][static_cast<std::size_t>(own[d][a])] = static_cast<int>(a);
    }
  }
  // the cells in fixed blocks, each block's rows built on their own (on up to threads
  // threads) and the blocks joined in order; the first error in cell order is the one
  // thrown, whatever the threads
  const Blocks parts = make_blocks(cells.size(), 1);
  std::vector<SparseDesign> built(parts.count, SparseDesign(first));
  std::vector<std::string> errors(parts.count);
  for_blocks(parts, threads, [&](std::size_t part) {
    SparseDesign& x = built[part];
    // the nonzero values of each distinct part in the cell: (own column, value)
    std::vector<std::vector<std::pair<int, double>>> nz(codes.size());
    std::vector<std::pair<int, double>> row;  // column, value
    std::vector<std::size_t> at;
    try {
      for (std::size_t i = parts.first(part); i < parts.last(part); ++i) {
        const Cell& cell = cells[i];
        for (std::size_t d = 0; d < codes.size(); ++d) {
          nz[d].clear();
          const Element e = decode_element(codes[d].first);
          const Mode mode = codes[d].second;
          // a factor is nonzero in the column of the cell's level alone, but at
          // the reference level under effect coding: found without a pass over
          // its levels, which a factor of thousands of levels would make
          // cells x levels
          const int at_level =
              e.kind == Kind::factor ? level_column[d][static_cast<std::size_t>(cell[e.f])] : -1;
          const bool every =
              e.kind != Kind::factor || (at_level < 0 && effect && mode == Mode::contrasts &&
                                         cell[e.f] == reference[static_cast<std::size_t>(e.f)]);
          if (!every) {
            if (at_level >= 0) {
              nz[d].emplace_back(at_level, element_value(e, mode, own[d][at_level], cell, factors,
                                                         effect, reference));
            }
            continue;
          }
          for (std::size_t a = 0; a < own[d].size(); ++a) {
            const double v = element_value(e, mode, own[d][a], cell, factors, effect, reference);
            if (v != 0) nz[d].emplace_back(static_cast<int>(a), v);
          }
        }
        row.clear();
        row.emplace_back(0, 1);  // the constant
        for (std::size_t t = 0; t < blocks.size(); ++t) {
          const TermBlock& b = blocks[t];
          bool empty = false;
          for (int d : b.part) empty = empty || nz[static_cast<std::size_t>(d)].empty();
          if (empty) continue;
          at.assign(b.part.size(), 0);
          for (;;) {
            int column = b.first;
            for (std::size_t k = 0; k < b.part.size(); ++k) {
              column += nz[static_cast<std::size_t>(b.part[k])][at[k]].first * b.stride[k];
            }
            double v = 1.0;
            for (std::size_t k = 0; k < b.part.size(); ++k) {
              v *= nz[static_cast<std::size_t>(b.part[k])][at[k]].second;
              check_value(v, columns[static_cast<std::size_t>(column)], factors);
            }
            row.emplace_back(column, v);
            std::size_t k = b.part.size();
            while (k-- > 0) {
              if (++at[k] < nz[static_cast<std::size_t>(b.part[k])].size()) break;
              at[k] = 0;
            }
            if (k == static_cast<std::size_t>(-1)) break;
          }
        }
        // columns increase within a term and from term to term
        for (const auto& [column, v] : row) x.add(column, v);
        x.end_row();
      }
    } catch (const DesignError& e) {
      errors[part] = e.message;
    }
  });
  for (const std::string& e : errors) {
    if (!e.empty()) throw DesignError{e};
  }
  return SparseDesign::joined(std::move(built), first);
}

}  // namespace tabfit::design
