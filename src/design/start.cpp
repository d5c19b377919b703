#include "design/start.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/random.h"
#include "design/job.h"
#include "design/statements.h"

namespace tabfit::design {

namespace {

using Rows = std::vector<std::vector<double>>;  // the design, a row per cell

// The EM steps that follow the random split, unless they would take more
// than about a second (cells x parameters^2 x steps multiplications).
constexpr int kRefineSteps = 50;
constexpr double kMaxRefineWork = 1e9;

// The Cholesky factor of the symmetric positive semi-definite a (n x n, row
// major) in its lower triangle; a column that adds nothing to the earlier
// ones gets a zero diagonal.
void factor(std::vector<double>& a, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j * n + j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    const bool lost = d <= 1e-10 * std::max(1.0, a[j * n + j]);
    d = lost ? 0.0 : std::sqrt(d);
    a[j * n + j] = d;
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = lost ? 0.0 : s / d;
    }
  }
}

// Solves L L' x = b with the factor of factor(); 0 for a lost column.
std::vector<double> solve(const std::vector<double>& l, std::vector<double> b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    double s = b[i];
    for (std::size_t k = 0; k < i; ++k) s -= l[i * n + k] * b[k];
    b[i] = l[i * n + i] == 0.0 ? 0.0 : s / l[i * n + i];
  }
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= l[k * n + i] * b[k];
    b[i] = l[i * n + i] == 0.0 ? 0.0 : s / l[i * n + i];
  }
  return b;
}

// Adds w x x' of a design row to the lower triangle of a (p x p, row major),
// over the row's nonzero values alone.
void add_outer(const std::vector<double>& row, double w, std::vector<double>& a) {
  const std::size_t p = row.size();
  std::vector<std::size_t> nonzero;
  for (std::size_t j = 0; j < p; ++j) {
    if (row[j] != 0) nonzero.push_back(j);
  }
  for (std::size_t u = 0; u < nonzero.size(); ++u) {
    const std::size_t j = nonzero[u];
    for (std::size_t v = 0; v <= u; ++v) {
      const std::size_t k = nonzero[v];
      a[j * p + k] += w * row[j] * row[k];
    }
  }
}

// The fitted counts of the complete table for parameters b.
std::vector<double> fitted(const Rows& rows, const std::vector<double>& b) {
  std::vector<double> mu(rows.size());
  for (std::size_t i = 0; i < mu.size(); ++i) {
    double eta = 0.0;
    for (std::size_t j = 0; j < b.size(); ++j) eta += rows[i][j] * b[j];
    mu[i] = std::exp(std::min(std::max(eta, -600.0), 600.0));
  }
  return mu;
}

// Steps of an EM from b: the observed counts spread in proportion to the
// fitted complete cells, then a Newton step of the Poisson fit of that
// table, halved while it lowers the likelihood.
void refine(const Job& job, const Rows& rows, std::vector<double>& b, std::size_t observed) {
  const std::size_t cells = rows.size();
  const std::size_t p = b.size();
  if (static_cast<double>(cells) * p * p * kRefineSteps > kMaxRefineWork) return;
  const auto loglik = [&](const std::vector<double>& m, const std::vector<double>& mu) {
    double l = 0.0;
    for (std::size_t i = 0; i < cells; ++i) l += m[i] * std::log(mu[i]) - mu[i];
    return l;
  };
  for (int step = 0; step < kRefineSteps; ++step) {
    std::vector<double> mu = fitted(rows, b);
    std::vector<double> total(observed + 1, 0.0);
    for (std::size_t i = 0; i < cells; ++i) total[job.filter[i]] += mu[i];
    std::vector<double> m(cells);
    for (std::size_t i = 0; i < cells; ++i) {
      const int o = job.filter[i];
      const double count = job.counts.empty() ? 1.0 : job.counts[o - 1];
      m[i] = total[o] > 0.0 ? count * mu[i] / total[o] : 0.0;
    }
    std::vector<double> info(p * p, 0.0), grad(p, 0.0);
    for (std::size_t i = 0; i < cells; ++i) {
      const std::vector<double>& row = rows[i];
      for (std::size_t j = 0; j < p; ++j) grad[j] += row[j] * (m[i] - mu[i]);
      add_outer(row, mu[i], info);
    }
    factor(info, p);
    const std::vector<double> delta = solve(info, grad, p);
    const double before = loglik(m, mu);
    double t = 1.0;
    for (int half = 0; half < 10; ++half, t /= 2) {
      std::vector<double> next = b;
      for (std::size_t j = 0; j < p; ++j) next[j] += t * delta[j];
      if (loglik(m, fitted(rows, next)) >= before) {
        b = next;
        break;
      }
    }
  }
}

}  // namespace

std::vector<double> random_start(const Job& job, long seed) {
  // the project's generator (core/random.h), the same on every platform
  Stream gen(static_cast<std::uint64_t>(seed), 0, 0);
  const Rows rows = job.design.dense();
  const std::size_t cells = rows.size();
  const std::size_t p = job.columns.size();
  // A random latent class model: a weight for each combination of the latent
  // factors' levels, and for each combination and each level of every other
  // factor a probability. A cell's share of its observed count is the
  // product of its weights: one E step from that model.
  const std::size_t latent = static_cast<std::size_t>(job.latent);
  std::size_t classes = 1;
  for (std::size_t f = 0; f < latent; ++f) classes *= job.factors[f].levels.size();
  std::vector<double> weight(classes);
  for (double& w : weight) w = 0.5 + gen.uniform();
  std::vector<std::vector<double>> probability(classes);  // [class][offset of factor + level]
  std::vector<std::size_t> offset;
  std::size_t levels = 0;
  for (std::size_t f = latent; f < job.factors.size(); ++f) {
    offset.push_back(levels);
    levels += job.factors[f].levels.size();
  }
  for (auto& p : probability) {
    for (std::size_t k = 0; k < levels; ++k) p.push_back(0.05 + gen.uniform());
  }
  std::vector<double> share(cells);
  std::size_t observed = 0;
  for (std::size_t i = 0; i < cells; ++i) {
    const Cell& cell = job.cells.kept[i];
    std::size_t z = 0;
    for (std::size_t f = 0; f < latent; ++f) z = z * job.factors[f].levels.size() + cell[f];
    share[i] = weight[z];
    for (std::size_t f = latent; f < job.factors.size(); ++f) {
      share[i] *= probability[z][offset[f - latent] + static_cast<std::size_t>(cell[f])];
    }
    observed = std::max<std::size_t>(observed, static_cast<std::size_t>(job.filter[i]));
  }
  std::vector<double> xtx(p * p, 0.0);
  for (std::size_t i = 0; i < cells; ++i) add_outer(rows[i], 1.0, xtx);
  factor(xtx, p);
  std::vector<double> total(observed + 1, 0.0);
  for (std::size_t i = 0; i < cells; ++i) total[job.filter[i]] += share[i];
  std::vector<double> xty(p, 0.0);
  for (std::size_t i = 0; i < cells; ++i) {
    const int o = job.filter[i];
    const double count = job.counts.empty() ? 1.0 : job.counts[o - 1];
    const double y = std::log((count + 0.5) * share[i] / total[o]);
    for (std::size_t j = 0; j < p; ++j) xty[j] += rows[i][j] * y;
  }
  std::vector<double> b = solve(xtx, xty, p);
  refine(job, rows, b, observed);
  return b;
}

std::vector<std::string> start_statement(const std::vector<double>& values) {
  std::vector<std::string> words;
  for (double v : values) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 5e-7 ? 0.0 : v);
    words.emplace_back(buf);
  }
  std::vector<std::string> lines{"start"};
  for (const std::string& l : number_lines(words, 8)) lines.push_back(l);
  return lines;
}

}  // namespace tabfit::design
