// The figures a latent class user reads, for a model whose one latent factor
// is crossed with every observed factor and nothing else (the latent class
// model, X*A + X*B + ... over every observed factor): the share of each
// class, and for each item (observed factor) the conditional probability of
// each of its levels in each class, P(item = level | class), all with
// standard errors by the delta method from the estimates' covariance; and
// the posterior class probabilities of each observed pattern.
//
// A share is M_k / M, a response probability M_kjl / M_k, the M sums of the
// fitted complete cells (those of class k, of class k with item j at level
// l, all), so that the derivative of a ratio M_a / M_b by the parameters is
// (sum over a of mu x) / M_b - (M_a / M_b) (sum over b of mu x) / M_b.
//
// The free parameters are the conventional ones, (K - 1) + K sum_j (L_j - 1)
// for K classes and items of L_j levels, whether or not an estimate lies on
// the boundary; an estimate within kBoundary of 0 or 1 is on it, its
// standard error not given (the log-linear parameters that put it there have
// run toward infinity and have no finite error).
#ifndef TABFIT_COMPARE_LATENTCLASS_H
#define TABFIT_COMPARE_LATENTCLASS_H

#include <ostream>
#include <string>
#include <vector>

#include "core/fitresult.h"
#include "design/job.h"

namespace tabfit::compare {

// A probability this close to 0 or 1 lies on the boundary: a fitted count of
// 1e-7 of its class's, where the parameters that scoring runs toward
// infinity leave it far nearer (below 1e-70 for the three classes of the
// LSAT data), and an estimate inside the boundary by less would change no
// printed figure.
constexpr double kBoundary = 1e-7;

// Which factors of a latent class model's complete table are the class
// (d.factors[0]) and the items (d.factors[1..], the observed factors in
// order); empty items: the model is not one.
struct ClassLayout {
  int classes = 0;          // K, the latent factor's levels
  std::vector<int> items;   // factor index in d.factors of each item
  int free_parameters = 0;  // (K - 1) + K sum_j (L_j - 1)
  bool latent_class() const { return !items.empty(); }
};

ClassLayout class_layout(const design::Job& d);

struct Estimate {
  double value = 0.0;
  double se = 0.0;  // NaN on the boundary, or when the covariance leaves it out
  bool boundary = false;
};

struct ClassItem {
  std::string name;
  std::vector<std::string> levels;
  std::vector<std::vector<Estimate>> p;  // [class][level]: P(item = level | class)
};

struct LatentClasses {
  std::string factor;                // the latent factor's name
  std::vector<std::string> classes;  // its levels
  std::vector<Estimate> shares;
  std::vector<ClassItem> items;
  int free_parameters = 0;
  int on_boundary = 0;  // the shares and response probabilities on the boundary
};

// The figures of a fit of a latent class model (layout.latent_class()), cov
// the estimates' covariance (npar x npar by columns; NaN rows and columns
// take no part).
LatentClasses latent_classes(const design::Job& d, const ClassLayout& layout, const FitResult& f,
                             const std::vector<double>& cov);

// The shares and response probabilities on the boundary of such a fit.
int boundary_estimates(const design::Job& d, const ClassLayout& layout, const FitResult& f);

// The posterior classes as CSV: a row per observed pattern, its items'
// levels, its count, the probability of each class given the pattern
// (columns named X=level) and the modal class (the most probable, the first
// of equals).
void write_posterior(const design::Job& d, const ClassLayout& layout, const FitResult& f,
                     std::ostream& out);

}  // namespace tabfit::compare

#endif
