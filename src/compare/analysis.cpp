/*
 * Compares pairs of models by the drop in likelihood-ratio chi-square from the smaller to the
 * larger. The three list builders choose which pairs to take and leave the test itself to
 * compare_pair. simulated_pairs then picks from such a list the pairs that can be simulated.
 * Models are referred to by position throughout, so the same vector in the same order must serve
 * every step.
 */
#include "compare/analysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compare/colspace.h"
#include "stats/tail.h"

namespace tabfit::compare {

double fit_p(double statistic, int df) {
  return df > 0 ? stats::chisq_upper(statistic, df) : std::nan("");
}

// The order of i and j does not matter. When both designs span the same space, the first test
// succeeds and the lower position counts as the smaller model.
Comparison compare_pair(const std::vector<Model>& models, int i, int j) {
  Comparison c;
  c.smaller = std::min(i, j);
  c.larger = std::max(i, j);
  const Model& a = models[static_cast<std::size_t>(c.smaller)];
  const Model& b = models[static_cast<std::size_t>(c.larger)];
  if (a.latent_levels != b.latent_levels) {
    c.classes_differ = true;
    // With different numbers of latent levels the terms are compared instead of the column spaces,
    // and fewer levels makes the smaller model.
    c.nested = a.design.terms == b.design.terms;
    if (c.nested && a.latent_levels > b.latent_levels) std::swap(c.smaller, c.larger);
  } else if (space_within(a.design.design, b.design.design)) {
    c.nested = true;
  } else if (space_within(b.design.design, a.design.design)) {
    c.nested = true;
    std::swap(c.smaller, c.larger);
  }
  // Bound only after the swaps above, so s and l follow the final roles.
  const Model& s = models[static_cast<std::size_t>(c.smaller)];
  const Model& l = models[static_cast<std::size_t>(c.larger)];
  if (!c.nested || !s.fitted() || !l.fitted()) {
    c.dg2 = c.p = std::nan("");
    c.ddf = c.nested ? l.design_rank() - s.design_rank() : 0;
  } else {
    // The larger model fits at least as well; a difference below zero is rounding.
    c.dg2 = std::max(0.0, s.fit.gsq - l.fit.gsq);
    // the difference of the two fits' df: of the extended fits' own, off
    // their faces, for a complete table; of the parameters the observed
    // cells identify for an incomplete one
    c.ddf = s.fit.df - l.fit.df;
    // For example, 12.5 on 6 df against 8.1 on 4 gives dg2 4.4, ddf 2 and p about 0.11.
    c.p = c.ddf >= 0 ? stats::chisq_upper(c.dg2, c.ddf) : std::nan("");
  }
  return c;
}

std::vector<Comparison> compare_consecutive(const std::vector<Model>& models) {
  std::vector<Comparison> out;
  for (std::size_t k = 1; k < models.size(); ++k) {
    out.push_back(compare_pair(models, static_cast<int>(k - 1), static_cast<int>(k)));
  }
  return out;
}

std::vector<Comparison> compare_given(const std::vector<Model>& models,
                                      const std::vector<std::pair<int, int>>& pairs) {
  std::vector<Comparison> out;
  for (const auto& [i, j] : pairs) out.push_back(compare_pair(models, i, j));
  return out;
}

// Nested pairs with an unfitted model stay in the list, with NaN for dg2 and p.
std::vector<Comparison> compare_nested(const std::vector<Model>& models) {
  std::vector<Comparison> out;
  const int n = static_cast<int>(models.size());
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const Comparison c = compare_pair(models, i, j);
      if (c.nested) out.push_back(c);
    }
  }
  return out;
}

// index[k] is the position in comparisons that pairs[k] came from: if the second of three is
// skipped, index is 0, 2.
std::vector<Pair> simulated_pairs(const std::vector<Comparison>& comparisons,
                                  const std::vector<Model>& models, std::vector<int>& index) {
  std::vector<Pair> pairs;
  index.clear();
  for (std::size_t c = 0; c < comparisons.size(); ++c) {
    const Comparison& x = comparisons[c];
    if (!x.nested || !models[static_cast<std::size_t>(x.smaller)].fitted() ||
        !models[static_cast<std::size_t>(x.larger)].fitted()) {
      continue;
    }
    pairs.push_back(Pair{x.smaller, x.larger});
    index.push_back(static_cast<int>(c));
  }
  return pairs;
}

}  // namespace tabfit::compare
