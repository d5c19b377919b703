#include "engine/extended.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/defaults.h"
#include "core/rank.h"
#include "engine/fitjob.h"
#include "fit/face.h"
#include "stats/gof.h"

namespace tabfit::engine {

namespace {

// Which of the columns used are estimable off the face: a column dependent
// there (in column order) is not, nor is an independent one that some
// dependent column's combination takes a part of. a: X'WX over the cells off
// the face; r: its decomposition; kept: the columns r kept.
std::vector<char> identified(const Symmetric& a, const Symmetric& r, const std::vector<char>& use,
                             const std::vector<char>& kept) {
  const int p = a.p;
  std::vector<char> est(static_cast<std::size_t>(p), 0);
  for (int k = 0; k < p; ++k) est[k] = kept[k];
  std::vector<double> b(static_cast<std::size_t>(p));
  for (int k = 0; k < p; ++k) {
    if (kept[k] || !(use.empty() || use[k])) continue;
    // column k's combination of the kept columns before and after it
    for (int j = 0; j < p; ++j) b[j] = kept[j] ? (j <= k ? a.at(j, k) : a.at(k, j)) : 0.0;
    cholesky_solve(r, kept, b.data());
    const double length = std::sqrt(a.at(k, k));
    for (int j = 0; j < p; ++j) {
      if (kept[j] && std::fabs(b[j]) * std::sqrt(a.at(j, j)) > kIdentifiedTol * length) est[j] = 0;
    }
  }
  return est;
}

// X'X over the cells not marked (every cell when mark is empty).
Symmetric cross_products_off(const Design& x, const std::vector<char>& mark, int threads) {
  std::vector<double> w(x.rows(), 1.0);
  for (std::size_t i = 0; i < mark.size(); ++i) w[i] = mark[i] ? 0.0 : 1.0;
  Symmetric a;
  cross_products(x, w.data(), nullptr, threads, a);
  return a;
}

}  // namespace

ExtendedFit fit_extended(const TableProblem& problem, bool figures, const ExtendedFit* like) {
  ExtendedFit e;
  const Design& x = *problem.design;
  const std::size_t n = x.rows();
  const int p = x.columns();
  const std::vector<char> all;
  const std::vector<char>& given = problem.independent != nullptr ? *problem.independent : all;
  // a face known beforehand: its cells must be zero counts here
  bool known = like != nullptr && like->face_cells > 0;
  for (std::size_t i = 0; known && i < n; ++i) known = !like->face[i] || !(problem.counts[i] > 0.0);
  const std::vector<char>& use = known ? like->kept : given;
  fit::Face face;
  try {
    if (!known && problem.groups != nullptr) {
      // the zero margins first: the program, if any, takes the other cells
      std::vector<char> zero =
          fit::zero_groups_on_face(x, problem.counts, given, *problem.groups, problem.threads);
      if (!zero.empty()) {
        Symmetric s = cross_products_off(x, zero, problem.threads);
        const std::vector<char> off = cholesky_in_order(s, given, problem.threads);
        face = fit::find_face(x, problem.counts, off, problem.threads, &zero);
      } else {
        face = fit::find_face(x, problem.counts, use, problem.threads);
      }
    } else {
      face = fit::find_face(x, problem.counts, use, problem.threads, known ? &like->face : nullptr);
    }
  } catch (const std::bad_alloc&) {
    e.fit.fault = 4;
    e.fit.short_of_storage = true;
    e.fit.failed = FitStep::score;
    return e;
  }
  e.face_found = face.solved;
  e.face_too_large = face.too_large;
  if (face.cells == 0) {
    e.fit = fit_table(problem);
    if (e.fit.ok()) {
      stats::gofstats(problem.counts, e.fit.yfit.data(), static_cast<int>(n), e.fit.xsq, e.fit.gsq,
                      e.fit.ftsq, 0.0);
    }
    e.kept.assign(static_cast<std::size_t>(p), 1);
    for (int k = 0; k < p; ++k) {
      if (!given.empty() && !given[k]) e.kept[k] = 0;
    }
    e.estimable = e.kept;
    e.direction.assign(static_cast<std::size_t>(p), 0);
    return e;
  }
  try {
    e.face.swap(face.zero);
    e.face_cells = static_cast<int>(face.cells);
    std::vector<std::size_t> rows;
    std::vector<double> y, offset;
    for (std::size_t i = 0; i < n; ++i) {
      if (!e.face[i]) {
        rows.push_back(i);
        y.push_back(problem.counts[i]);
        if (problem.offset != nullptr) offset.push_back(problem.offset[i]);
      }
    }
    if (known && e.face_cells == like->face_cells && !figures) {
      e.kept = like->kept;  // the same cells off the face: the same columns
    } else {
      // the columns off the face: the rank decision over those cells alone
      const Symmetric a = cross_products_off(x, e.face, problem.threads);
      Symmetric r = a;
      e.kept = cholesky_in_order(r, use, problem.threads);
      if (figures) e.estimable = identified(a, r, use, e.kept);
    }
    e.direction.assign(static_cast<std::size_t>(p), 0);
    if (figures) {
      std::vector<int> asked;
      for (int k = 0; k < p; ++k) {
        if ((use.empty() || use[k]) && !e.estimable[k]) asked.push_back(k);
      }
      const std::vector<signed char> d = fit::runaway_directions(x, e.face, use, asked);
      for (std::size_t j = 0; j < asked.size(); ++j) e.direction[asked[j]] = d[j];
    }
    const RowsOf off(x, rows);
    TableProblem q = problem;
    q.design = &off;
    q.counts = y.data();
    q.offset = problem.offset != nullptr ? offset.data() : nullptr;
    q.independent = &e.kept;
    FitResult f = fit_table(q);
    e.fit = f;
    if (!f.ok()) return e;
    FitResult& g = e.fit;
    g.xfit.assign(n, 0.0);
    for (std::size_t k = 0; k < rows.size(); ++k) g.xfit[rows[k]] = f.xfit[k];
    g.yfit = g.xfit;
    g.total = observed_total(problem.counts, static_cast<int>(n), nullptr);
    g.df = static_cast<int>(rows.size()) - g.rank;
    stats::gofstats(problem.counts, g.yfit.data(), static_cast<int>(n), g.xsq, g.gsq, g.ftsq, 0.0);
  } catch (const std::bad_alloc&) {
    e.fit = FitResult();
    e.fit.fault = 4;
    e.fit.short_of_storage = true;
    e.fit.failed = FitStep::score;
  }
  return e;
}

JobFace job_face(const JobData& job, const FitResult& fit, int threads) {
  JobFace jf;
  const auto by_tolerance = [&] {
    for (int i = 0; i < job.nj; ++i) jf.cells_fitted_zero += fit.yfit[i] <= kZeroTol ? 1 : 0;
    jf.df_extended = std::max(0, fit.df - jf.cells_fitted_zero);
    return jf;
  };
  if (!complete_table(job)) return by_tolerance();
  const DenseDesign x(job.c.data(), static_cast<std::size_t>(job.nx), job.npar,
                      static_cast<std::size_t>(job.ldc));
  // a script's design may hold dependent columns: the face is sought over the others
  std::vector<char> independent(static_cast<std::size_t>(job.npar), 1);
  for (int k : dependent_columns(x, threads)) independent[static_cast<std::size_t>(k)] = 0;
  const fit::Face face = fit::find_face(x, job.obs.data(), independent, threads);
  if (!face.solved) return by_tolerance();  // the face not found: as an incomplete table
  Symmetric a = cross_products_off(x, face.zero, threads);
  int rank = 0;
  for (char k : cholesky_in_order(a, independent, threads)) rank += k ? 1 : 0;
  jf.cells_fitted_zero = static_cast<int>(face.cells);
  jf.df_extended = job.nx - jf.cells_fitted_zero - rank;
  return jf;
}

}  // namespace tabfit::engine
