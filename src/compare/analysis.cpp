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

std::vector<Comparison> compare_consecutive(const std::vector<Model>& models) {
  std::vector<Comparison> out;
  for (std::size_t k = 1; k < models.size(); ++k) {
    const Model& a = models[k - 1];
    const Model& b = models[k];
    Comparison c;
    c.smaller = static_cast<int>(k - 1);
    c.larger = static_cast<int>(k);
    if (space_within(a.design.design, b.design.design)) {
      c.nested = true;
    } else if (space_within(b.design.design, a.design.design)) {
      c.nested = true;
      std::swap(c.smaller, c.larger);
    }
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
      c.p = c.ddf >= 0 ? stats::chisq_upper(c.dg2, c.ddf) : std::nan("");
    }
    out.push_back(c);
  }
  return out;
}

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
