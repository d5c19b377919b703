/*
 * Picks from the simulated pairs those that compare numbers of classes, and labels models for the
 * tables. Each test points into the analysis's own simulation results, so the Analysis must
 * outlive the tests and keep sim.pairs unchanged.
 */
#include "compare/classtests.h"

namespace tabfit::compare {

std::vector<ClassTest> class_tests(const Analysis& a) {
  std::vector<ClassTest> tests;
  if (!a.simulated) return tests;
  std::vector<int> index;
  const std::vector<Pair> pairs = simulated_pairs(a.comparisons, a.models, index);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Model& s = a.models[static_cast<std::size_t>(pairs[i].smaller)];
    const Model& l = a.models[static_cast<std::size_t>(pairs[i].larger)];
    // Skipped pairs still advance i, which must stay in step with a.sim.pairs; index[i] is the
    // pair's place in a.comparisons instead.
    if (s.classes == 0 || l.classes == 0 || s.classes == l.classes) continue;
    const Comparison& c = a.comparisons[static_cast<std::size_t>(index[i])];
    ClassTest t;
    t.fewer = pairs[i].smaller;
    t.more = pairs[i].larger;
    t.classes[0] = s.classes;
    t.classes[1] = l.classes;
    t.lr = c.dg2;
    t.ddf = c.ddf;
    t.sim = &a.sim.pairs[i];
    tests.push_back(t);
  }
  return tests;
}

std::string model_label(const Analysis& a, int k) {
  const Model& m = a.models[static_cast<std::size_t>(k)];
  if (!a.classes_given || m.latent_levels == 0) return m.design.formula;
  return m.design.formula + " (" + m.design.factors[0].name + ":" +
         std::to_string(m.latent_levels) + ")";
}

}  // namespace tabfit::compare
