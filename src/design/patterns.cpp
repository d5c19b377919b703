/*
 * Reduces each row's cell to a mask of the factors it classifies and makes a factor whose levels
 * are the distinct masks. find_patterns fixes their order, on which the other two functions rely:
 * level l is classified[l], and level 0 is the one without a term.
 */
#include "design/patterns.h"

#include <algorithm>

#include "design/element.h"
#include "design/error.h"

namespace tabfit::design {

namespace {

std::vector<bool> mask_of(const std::vector<int>& cell) {
  std::vector<bool> m;
  for (int l : cell) m.push_back(l != kUnclassified);
  return m;
}

}  // namespace

Patterns find_patterns(const LongTable& table) {
  std::vector<std::vector<bool>> masks;
  bool full = false;  // the mask of a cell classified on every factor is among them
  for (const auto& [cell, count] : table.counts) {
    if (std::find(cell.begin(), cell.end(), kUnclassified) == cell.end()) {
      if (full) continue;  // the most common cell: no mask made for it again
      full = true;
    }
    const std::vector<bool> m = mask_of(cell);
    if (std::find(masks.begin(), masks.end(), m) == masks.end()) masks.push_back(m);
  }
  Patterns p;
  const std::size_t n = table.factors.size();
  for (std::size_t f = 0; f < n; ++f) {
    bool seen = false;
    for (const auto& m : masks) seen = seen || m[f];
    if (!seen) {
      throw DesignError{table.path + ": no row classifies " + table.factors[f].name +
                        " (every level empty or NA)"};
    }
  }
  // A single mask is a full one here, since a factor that no row classifies has thrown above. The
  // result without levels tells callers that there are no patterns.
  if (masks.size() == 1 && std::find(masks[0].begin(), masks[0].end(), false) == masks[0].end()) {
    return p;
  }
  // the most factors first, then those classifying earlier factors
  std::sort(masks.begin(), masks.end(), [](const auto& a, const auto& b) {
    const auto ca = std::count(a.begin(), a.end(), true);
    const auto cb = std::count(b.begin(), b.end(), true);
    // Vectors of bool compare from the first entry with true the greater: for factors A, B and C,
    // A+B comes before A+C, and that before B+C.
    return ca != cb ? ca > cb : a > b;
  });
  p.factor.name = "classified";
  // A column already called "classified" makes the name classified2, then classified3, until it is
  // free.
  for (int k = 2; find_factor(table.factors, p.factor.name) >= 0; ++k) {
    p.factor.name = "classified" + std::to_string(k);
  }
  p.factor.unseen = true;
  for (const auto& m : masks) {
    std::string name;
    for (std::size_t f = 0; f < n; ++f) {
      if (m[f]) name += (name.empty() ? "" : "+") + table.factors[f].name;
    }
    p.factor.levels.push_back(name.empty() ? "none" : name);
    p.classified.push_back(m);
  }
  return p;
}

int pattern_of(const Patterns& patterns, const std::vector<int>& cell) {
  const std::vector<bool> m = mask_of(cell);
  for (std::size_t l = 0; l < patterns.classified.size(); ++l) {
    if (patterns.classified[l] == m) return static_cast<int>(l);
  }
  // Also the answer for every cell when the table has no patterns.
  return -1;
}

std::vector<Term> pattern_terms(const Patterns& patterns, int pattern) {
  std::vector<Term> terms;
  for (std::size_t l = 1; l < patterns.classified.size(); ++l) {
    terms.push_back(Term{encode_element(Element{Kind::level, pattern, static_cast<int>(l)})});
  }
  return terms;
}

}  // namespace tabfit::design
