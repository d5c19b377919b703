/*
 * Finds the cells of a complete table that a log-linear fit drives to zero, and which way the
 * parameters left loose by them run. Both searches build a linear program with the same helpers:
 * kept design columns as the first variables, one row per cell. The face search tries cheaper
 * answers first, namely no zero counts, then a rank test over the positive ones. The group test
 * needs one factorization of X'X and a solve per group; its marks, when not empty, can go to the
 * face search as known cells, which shrinks that program.
 */
#include "fit/face.h"

#include <limits>

#include "core/blocks.h"
#include "core/rank.h"
#include "fit/lp.h"

namespace tabfit::fit {

namespace {

// A direction's move of a column counts when it exceeds this (the
// directions are scaled into the unit box).
constexpr double kMoveTol = 1e-9;

// The columns used (the independent ones), numbered as the program's first
// variables: var[k] for column k, -1 for one left out.
std::vector<int> variables_of(int p, const std::vector<char>& independent, int& count) {
  std::vector<int> var(static_cast<std::size_t>(p), -1);
  count = 0;
  for (int k = 0; k < p; ++k) {
    // With independent {1, 0, 1}, var becomes {0, -1, 1} and count 2.
    if (independent.empty() || independent[static_cast<std::size_t>(k)]) var[k] = count++;
  }
  return var;
}

// The rows of the program, one a cell: held at 0 unless at_most(i); its
// coefficients the design's row over the columns used, and extra(i) (a
// variable, or -1) with coefficient 1.
template <class AtMost, class Extra>
void add_cells(const Design& x, const std::vector<int>& var, AtMost at_most, Extra extra,
               LinearProgram& lp) {
  const std::size_t n = x.rows();
  const std::size_t width = static_cast<std::size_t>(x.widest_row());
  std::vector<int> col(width);
  std::vector<double> val(width);
  lp.at_most.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int r = static_cast<int>(i);
    lp.at_most[i] = at_most(i) ? 1 : 0;
    const int m = x.row(i, col.data(), val.data());
    for (int j = 0; j < m; ++j) {
      const int v = var[static_cast<std::size_t>(col[j])];
      // A column left out gets no variable, which fixes its move at 0; as a combination of the
      // kept columns it would add no new direction.
      if (v >= 0) lp.add(r, v, val[j]);
    }
    const int e = extra(i);
    if (e >= 0) lp.add(r, e, 1.0);
  }
}

// Appends, so a variable's number follows from the order of the calls: the design columns must go
// in first to match var, the slacks after them.
void add_variables(int count, double lower, double upper, double objective, LinearProgram& lp) {
  lp.lower.insert(lp.lower.end(), static_cast<std::size_t>(count), lower);
  lp.upper.insert(lp.upper.end(), static_cast<std::size_t>(count), upper);
  lp.objective.insert(lp.objective.end(), static_cast<std::size_t>(count), objective);
}

}  // namespace

Face find_face(const Design& x, const double* y, const std::vector<char>& independent, int threads,
               const std::vector<char>* known) {
  Face face;
  const std::size_t n = x.rows();
  const int p = x.columns();
  const auto taken = [&](std::size_t i) { return known == nullptr || !(*known)[i]; };
  std::vector<int> zero_of(n, -1);  // each zero count's slack variable, from 0
  std::vector<std::size_t> rows;    // the rows that take part
  int zeros = 0;
  std::size_t known_cells = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!taken(i)) {
      ++known_cells;
      continue;
    }
    rows.push_back(i);
    if (!(y[i] > 0.0)) zero_of[i] = zeros++;
  }
  // Each return below passes through here, so known cells are reported even when the search stops
  // early. Adding the two counts cannot count a cell twice, since a known cell keeps zero_of -1
  // and the program never marks it.
  const auto with_known = [&](Face f) {
    if (known_cells == 0) return f;
    if (f.zero.empty()) f.zero.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) f.zero[i] = f.zero[i] || !taken(i) ? 1 : 0;
    f.cells += known_cells;
    return f;
  };
  if (zeros == 0) return with_known(face);

  // the rank test: the positive counts' rows alone
  int used = 0;
  const std::vector<int> var = variables_of(p, independent, used);
  {
    std::vector<double> w(n, 0.0);
    // Known cells stay at weight 0 like the zero counts, so the cross products hold the positive
    // counts' rows alone.
    for (std::size_t i : rows) w[i] = zero_of[i] < 0 ? 1.0 : 0.0;
    Symmetric s;
    cross_products(x, w.data(), nullptr, threads, s);
    const std::vector<char> kept = cholesky_in_order(s, independent, threads);
    int rank = 0;
    for (char k : kept) rank += k ? 1 : 0;
    if (rank == used) return with_known(face);
  }

  // Only the rows still taking part count towards the limit, so known cells can bring a larger
  // table within it.
  if (rows.size() > kFaceCells) {
    face.solved = false;
    face.too_large = true;
    return with_known(face);
  }
  LinearProgram lp;
  const double inf = std::numeric_limits<double>::infinity();
  add_variables(used, -inf, inf, 0.0, lp);
  add_variables(zeros, 0.0, 1.0, 1.0, lp);
  // The rows of part are renumbered from 0, so r goes back through rows[r] before it indexes
  // zero_of. With used = 3, the second zero count has slack variable 4.
  const RowsOf part(x, rows);
  add_cells(
      part, var, [&](std::size_t r) { return zero_of[rows[r]] >= 0; },
      [&](std::size_t r) { return zero_of[rows[r]] >= 0 ? used + zero_of[rows[r]] : -1; }, lp);
  const std::vector<LpSolution> sol = solve_lp(lp, true);
  if (!sol[0].solved) {
    face.solved = false;
    return with_known(face);
  }
  face.zero.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // At the optimum a slack is 0 or 1, so a cut at 0.5 is far from both and rounding cannot
    // change the answer.
    if (zero_of[i] >= 0 && sol[0].values[static_cast<std::size_t>(used + zero_of[i])] > 0.5) {
      face.zero[i] = 1;
      ++face.cells;
    }
  }
  if (face.cells == 0) face.zero.clear();
  return with_known(face);
}

std::vector<char> zero_groups_on_face(const Design& x, const double* y,
                                      const std::vector<char>& independent,
                                      const std::vector<std::vector<std::size_t>>& groups,
                                      int threads) {
  std::vector<const std::vector<std::size_t>*> zero;  // the groups of zero counts alone
  for (const std::vector<std::size_t>& g : groups) {
    bool all_zero = !g.empty();
    for (std::size_t i : g) all_zero = all_zero && !(y[i] > 0.0);
    if (all_zero) zero.push_back(&g);
  }
  std::vector<char> mark;
  if (zero.empty()) return mark;
  const int p = x.columns();
  Symmetric r;
  cross_products(x, nullptr, nullptr, threads, r);
  const std::vector<char> kept = cholesky_in_order(r, independent, threads);
  std::vector<char> on(zero.size(), 0);
  // Each index writes its own element of on, a vector of char, so the threads do not touch each
  // other's results.
  for_each_index(zero.size(), threads, [&](std::size_t k) {
    const std::vector<std::size_t>& g = *zero[k];
    const std::size_t width = static_cast<std::size_t>(x.widest_row());
    std::vector<int> col(width);
    std::vector<double> val(width), xv(static_cast<std::size_t>(p), 0.0);
    for (std::size_t i : g) {
      const int m = x.row(i, col.data(), val.data());
      for (int j = 0; j < m; ++j) xv[static_cast<std::size_t>(col[j])] += val[j];
    }
    std::vector<double> b = xv;
    for (int j = 0; j < p; ++j) {
      if (!kept[static_cast<std::size_t>(j)]) b[static_cast<std::size_t>(j)] = 0.0;
    }
    cholesky_solve(r, kept, b.data());
    // the squared length of the indicator outside the span: |S| - v'X b
    double inside = 0.0;
    // For a group of two cells, a column equal to its indicator gives xv 2, b 1 and inside 2, so
    // nothing lies outside. A lone intercept over four cells gives b 0.5 and inside 1, which
    // leaves 1 outside and fails.
    for (int j = 0; j < p; ++j) {
      if (kept[static_cast<std::size_t>(j)]) {
        inside += xv[static_cast<std::size_t>(j)] * b[static_cast<std::size_t>(j)];
      }
    }
    // The size is the indicator's squared length only if a group lists each cell once.
    const double length = static_cast<double>(g.size());
    on[k] = length - inside <= kGroupTol * length ? 1 : 0;
  });
  for (std::size_t k = 0; k < zero.size(); ++k) {
    if (!on[k]) continue;
    if (mark.empty()) mark.assign(x.rows(), 0);
    // Groups may share cells, so the marks are written here, after the threads are done.
    for (std::size_t i : *zero[k]) mark[i] = 1;
  }
  return mark;
}

std::vector<signed char> runaway_directions(const Design& x, const std::vector<char>& face,
                                            const std::vector<char>& independent,
                                            const std::vector<int>& asked) {
  std::vector<signed char> dir(asked.size(), 0);
  if (asked.empty() || face.empty() || asked.size() * x.rows() > kDirectionWork) return dir;
  int used = 0;
  const std::vector<int> var = variables_of(x.columns(), independent, used);
  LinearProgram lp;
  // The box keeps the programs bounded; since directions scale freely, it does not alter the sign
  // of a column's move.
  add_variables(used, -1.0, 1.0, 0.0, lp);
  add_cells(
      x, var, [&](std::size_t i) { return face[i] != 0; }, [](std::size_t) { return -1; }, lp);
  std::vector<SingleObjective> objectives;
  for (int k : asked) {
    const int v = var[static_cast<std::size_t>(k)];
    // A left-out column still gets two entries, with coefficient 0, so that the pairs stay aligned
    // with asked; its result is 0.
    objectives.push_back({v < 0 ? 0 : v, v < 0 ? 0.0 : 1.0});
    objectives.push_back({v < 0 ? 0 : v, v < 0 ? 0.0 : -1.0});
  }
  const std::vector<LpSolution> sol = solve_lp(lp, false, objectives);
  for (std::size_t a = 0; a < asked.size(); ++a) {
    // Solution 0 belongs to the program's own objective, so the pair for asked[1] is solutions 3
    // and 4.
    const LpSolution& up = sol[2 * a + 1];
    const LpSolution& down = sol[2 * a + 2];
    if (!up.solved || !down.solved) continue;
    // The second objective maximizes the negated move, hence the sign change. Optima of 1 and 0
    // give a range from 0 to 1 and direction +1; 1 and 1 give -1 to 1, and the direction stays 0.
    const double most = up.objective, least = -down.objective;
    if (most > kMoveTol && least >= -kMoveTol) dir[a] = 1;
    if (least < -kMoveTol && most <= kMoveTol) dir[a] = -1;
  }
  return dir;
}

}  // namespace tabfit::fit
