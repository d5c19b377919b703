/*
 * Turns the omission options into rules, bounds the size of the table and splits its cells into
 * kept and omitted ones. The rules hold indices into the factors, so the parsers, covers and
 * order_cells must all be given the same factor list. order_cells stores every cell of the
 * complete table, so check_table_cells belongs before it.
 */
#include "design/cells.h"

#include "design/error.h"
#include "design/limits.h"

namespace tabfit::design {

bool Omission::covers(const Cell& cell, const std::vector<Factor>& factors) const {
  // A diagonal rule ignores fixed. Names are compared, not indices, because the two factors may
  // list the same levels in different orders.
  if (first >= 0) {
    return factors[first].levels[cell[first]] == factors[second].levels[cell[second]];
  }
  // All pairs must match, so a rule without pairs would cover every cell.
  for (const auto& [f, l] : fixed) {
    if (cell[f] != l) return false;
  }
  return true;
}

Omission parse_omit(const std::string& decl, const std::vector<Factor>& factors) {
  const std::string where = "--omit '" + decl + "': ";
  Omission o;
  o.text = decl;
  for (const std::string& piece : split(decl, ',')) {
    const FactorLevel fl = parse_factor_level(piece, factors, where, "FACTOR=LEVEL,...");
    for (const auto& given : o.fixed) {
      // Two levels of one factor can never hold in the same cell; repeating the same level is
      // refused too.
      if (given.first == fl.factor) {
        throw DesignError{where + factors[fl.factor].name + " is given twice"};
      }
    }
    o.fixed.emplace_back(fl.factor, fl.level);
  }
  return o;
}

Omission parse_omit_diagonal(const std::string& decl, const std::vector<Factor>& factors) {
  const std::string where = "--omit-diagonal '" + decl + "': ";
  const std::vector<std::string> names = split(decl, ',');
  if (names.size() != 2) throw DesignError{where + "expected two factors, FACTOR,FACTOR"};
  Omission o;
  o.text = decl;
  int f[2];
  for (int k = 0; k < 2; ++k) {
    f[k] = find_factor(factors, trim(names[k]));
    if (f[k] < 0) {
      throw DesignError{where + "no factor '" + trim(names[k]) + "' (the factors are " +
                        factor_list(factors) + ")"};
    }
  }
  if (f[0] == f[1]) throw DesignError{where + "the two factors must differ"};
  const Factor& a = factors[f[0]];
  const Factor& b = factors[f[1]];
  // With distinct names within each factor, equal counts and every level of a found in b mean
  // equal sets, in whatever order.
  bool same = a.levels.size() == b.levels.size();
  for (const std::string& l : a.levels) same = same && b.level(l) >= 0;
  if (!same) throw DesignError{where + a.name + " and " + b.name + " do not have the same levels"};
  o.first = f[0];
  o.second = f[1];
  return o;
}

namespace {

// above every limit of the cells, and far from the range of long
constexpr long kSaturatedCells = 1L << 40;

}  // namespace

long complete_cells(const std::vector<Factor>& factors) {
  long n = 1;
  for (const Factor& f : factors) {
    n *= static_cast<long>(f.levels.size());
    // Tested after each factor, so that n is at most 2^40 before the next multiplication and a
    // long list of factors cannot overflow it. No factors give 1.
    if (n > kSaturatedCells) return kSaturatedCells + 1;
  }
  return n;
}

std::string level_counts(const std::vector<Factor>& factors) {
  std::string s;
  for (const Factor& f : factors) s += (s.empty() ? "" : " x ") + std::to_string(f.levels.size());
  return s;
}

void check_table_cells(const std::vector<Factor>& factors, const std::string& where,
                       const Sizes& sizes) {
  if (complete_cells(factors) > sizes.table_cells) {
    throw DesignError{where + "the table has more than " + std::to_string(sizes.table_cells) +
                      " cells (" + level_counts(factors) + "); " + sizes.program +
                      " takes at most " + std::to_string(sizes.cells)};
  }
}

CellOrder order_cells(const std::vector<Factor>& factors, const std::vector<Omission>& omissions) {
  CellOrder order;
  const long n = complete_cells(factors);
  Cell cell(factors.size(), 0);
  for (long i = 0; i < n; ++i) {
    bool out = false;
    for (const Omission& o : omissions) out = out || o.covers(cell, factors);
    (out ? order.omitted : order.kept).push_back(cell);
    // the next cell: the last factor moves fastest
    for (std::size_t k = factors.size(); k-- > 0;) {
      // With 2 x 3 levels, 0,2 becomes 1,0: the last index wraps to 0 and the carry moves the
      // first. After the last cell all indices wrap, and the count n ends the loop.
      if (++cell[k] < static_cast<int>(factors[k].levels.size())) break;
      cell[k] = 0;
    }
  }
  return order;
}

}  // namespace tabfit::design
