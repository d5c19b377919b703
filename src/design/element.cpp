/*
 * Turns one part of a term into columns and gives each column its code, value and text. A term's
 * int is decoded to an Element, element_columns lists the column codes of that part, and
 * element_value, element_level and element_label take the same codes apart again, so the numbering
 * must agree in all of them. Nothing is kept between calls: the mode, factors and reference levels
 * are arguments, and the values match the listed columns only if both calls get the same ones.
 * Factor, level and column indexes must exist, as they are used unchecked.
 */
#include "design/element.h"

#include <algorithm>

namespace tabfit::design {

namespace {

// The span of one kind's codes, 2^12 factors times 2^16 values of g, so that the fields cannot
// overlap; the highest kind, 5, still fits a 32-bit int.
constexpr int kKindUnit = 1 << 28;

// The level of factor g in the cell as an index of factor f's levels (the
// two have the same level names, perhaps in another order).
int as_level_of(const std::vector<Factor>& factors, int f, int g, const Cell& cell) {
  // Equal level lists share their indexes; otherwise the name decides: with levels a,b in f and
  // b,a in g, level 0 of g becomes 1. A name that f lacks gives -1.
  if (factors[f].levels == factors[g].levels) return cell[g];
  return factors[f].level(factors[g].levels[cell[g]]);
}

// A factor's coded value for level l: 1 in its cells, -1 in the reference
// level's under effect coding, else 0.
int coded(int at, int l, bool effect, int reference) {
  if (at == l) return 1;
  return effect && at == reference ? -1 : 0;
}

}  // namespace

int encode_element(const Element& e) {
  if (e.kind == Kind::factor) return e.f;
  // For symm of factors 1 and 2 this is 2 * 2^28 + 1 * 65536 + 2; decoding divides by the same
  // units in turn. Codes below kKindUnit are left to plain factors.
  return static_cast<int>(e.kind) * kKindUnit + e.f * kMaxElementLevels + e.g;
}

Element decode_element(int code) {
  if (code < kKindUnit) return Element{Kind::factor, code, 0};
  const int rest = code % kKindUnit;
  return Element{static_cast<Kind>(code / kKindUnit), rest / kMaxElementLevels,
                 rest % kMaxElementLevels};
}

int widened_element(int code) {
  const Element e = decode_element(code);
  // A plain factor's code is its index, so e.f is already the code of F.
  return e.kind == Kind::lin ? e.f : code;
}

double factor_score(const Factor& f, int level) {
  return f.scores.empty() ? level + 1.0 : f.scores[level];
}

std::vector<int> element_columns(const Element& e, Mode mode, const std::vector<Factor>& factors,
                                 const std::vector<int>& reference) {
  std::vector<int> columns;
  const int k = static_cast<int>(factors[e.f].levels.size());
  // No level has index -1, so with indicators the tests against ref leave nothing out.
  const int ref = mode == Mode::indicators ? -1 : reference[e.f];
  switch (e.kind) {
    case Kind::factor:
    case Kind::same:
      for (int l = 0; l < k; ++l) {
        if (l != ref) columns.push_back(l);
      }
      break;
    case Kind::diag:
      for (int l = 0; l < k; ++l) columns.push_back(l);
      // The code k, one past the last level, stands for the cells off the diagonal.
      if (mode == Mode::indicators && k > 0) columns.push_back(k);
      break;
    case Kind::symm:
      for (int i = 0; i < k; ++i) {
        for (int j = i; j < k; ++j) {
          // With 3 levels and reference 0, contrasts keep the pairs 1,1 1,2 and 2,2 (codes 4, 5
          // and 8); pairs drop only 0,0 and so also keep codes 1 and 2.
          const bool kept =
              mode == Mode::contrasts ? i != ref && j != ref : !(i == ref && j == ref);
          if (kept) columns.push_back(i * k + j);
        }
      }
      break;
    case Kind::lin:
    case Kind::level:
      columns.push_back(0);
      break;
  }
  return columns;
}

long element_column_count(const Element& e, Mode mode, const std::vector<Factor>& factors) {
  const long k = static_cast<long>(factors[e.f].levels.size());
  if (k == 0) return 0;  // a factor no row classifies (refused before a job is built)
  const bool all = mode == Mode::indicators;
  switch (e.kind) {
    case Kind::factor:
    case Kind::same:
      return all ? k : k - 1;
    case Kind::diag:
      return all ? k + 1 : k;
    case Kind::symm:
      // With 3 levels: 3 columns for contrasts, 5 for pairs, 6 for indicators.
      return mode == Mode::contrasts ? (k - 1) * k / 2 : k * (k + 1) / 2 - (all ? 0 : 1);
    case Kind::lin:
    case Kind::level:
      break;
  }
  return 1;
}

double element_value(const Element& e, Mode mode, int column, const Cell& cell,
                     const std::vector<Factor>& factors, bool effect,
                     const std::vector<int>& reference) {
  // indicators are 0 or 1 under either coding
  const int ref = mode == Mode::indicators ? -1 : reference[e.f];
  effect = effect && mode != Mode::indicators;
  switch (e.kind) {
    case Kind::factor:
      return coded(cell[e.f], column, effect, ref);
    case Kind::lin:
      return factor_score(factors[e.f], cell[e.f]);
    case Kind::level:
      return cell[e.f] == e.g ? 1 : 0;
    case Kind::diag: {
      const int a = cell[e.f], b = as_level_of(factors, e.f, e.g, cell);
      if (column == static_cast<int>(factors[e.f].levels.size())) return a != b ? 1 : 0;
      return a == column && b == column ? 1 : 0;
    }
    case Kind::same:
      // The two factors' codes add up: 2 when both have the level, and under effect coding -2 when
      // both are at the reference, or 0 when one has the level and the other is at the reference.
      return coded(cell[e.f], column, effect, ref) +
             coded(as_level_of(factors, e.f, e.g, cell), column, effect, ref);
    case Kind::symm: {
      const int k = static_cast<int>(factors[e.f].levels.size());
      const int i = column / k, j = column % k;
      const int a = cell[e.f], b = as_level_of(factors, e.f, e.g, cell);
      if (mode != Mode::contrasts) {
        // a factor of the unordered pairs: the reference level's own pair is
        // -1 in every column under effect coding
        const int lo = std::min(a, b), hi = std::max(a, b);
        if (lo == i && hi == j) return 1;
        return effect && lo == ref && hi == ref ? -1 : 0;
      }
      // The product of the two factors' codes, plus the product with i and j swapped, makes the
      // column symmetric: for column 1,2 the cell 2,1 gets 0 + 1. When i equals j both products
      // are the same one, so it is counted once. Under effect coding the cell with both factors at
      // the reference gets 2 for i < j and 1 for i = j.
      const int v = coded(a, i, effect, ref) * coded(b, j, effect, ref);
      return i == j ? v : v + coded(a, j, effect, ref) * coded(b, i, effect, ref);
    }
  }
  return 0;
}

std::string element_name(const Element& e, const std::vector<Factor>& factors) {
  const std::string& a = factors[e.f].name;
  switch (e.kind) {
    case Kind::factor:
      return a;
    case Kind::lin:
      return "lin(" + a + ")";
    case Kind::level:
      return a + "[" + factors[e.f].levels[e.g] + "]";
    case Kind::symm:
      return "symm(" + a + "," + factors[e.g].name + ")";
    case Kind::diag:
      return "diag(" + a + "," + factors[e.g].name + ")";
    case Kind::same:
      return "same(" + a + "," + factors[e.g].name + ")";
  }
  return a;
}

std::string element_level(const Element& e, int column, const std::vector<Factor>& factors) {
  const Factor& f = factors[e.f];
  switch (e.kind) {
    case Kind::diag:
      return column == static_cast<int>(f.levels.size()) ? "." : f.levels[column];
    case Kind::factor:
    case Kind::same:
      return f.levels[column];
    case Kind::symm: {
      const int k = static_cast<int>(f.levels.size());
      return f.levels[column / k] + "," + f.levels[column % k];
    }
    case Kind::lin:
    case Kind::level:
      break;
  }
  return "";
}

std::string element_column_name(const Element& e, int column, const std::vector<Factor>& factors) {
  const std::string level = element_level(e, column, factors);
  // An empty level means a part with a single column, whose name alone identifies it.
  return level.empty() ? element_name(e, factors) : element_name(e, factors) + "=" + level;
}

LabelPart element_label(const Element& e, int column, const std::vector<Factor>& factors) {
  const Factor& f = factors[e.f];
  switch (e.kind) {
    case Kind::factor:
      return {f.name, f.levels[column]};
    case Kind::lin:
      return {f.name, ""};
    case Kind::level:
      return {f.name, f.levels[e.g]};
    case Kind::symm: {
      const int k = static_cast<int>(f.levels.size());
      return {"S", f.levels[column / k] + "." + f.levels[column % k]};
    }
    case Kind::diag:
      return {"D", column == static_cast<int>(f.levels.size()) ? "." : f.levels[column]};
    case Kind::same:
      return {"", f.levels[column]};
  }
  return {f.name, ""};
}

}  // namespace tabfit::design
