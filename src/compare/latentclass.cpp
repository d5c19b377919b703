/*
 * Recognises a latent class model in a built job and turns the fitted cells of its complete table
 * into class shares, response probabilities and posterior class probabilities. The layout from
 * class_layout steers the rest, which needs one with latent_class() true. latent_classes sums the
 * fitted cells in one pass through sums, then divides pairs of those sums in ratio;
 * boundary_estimates takes the same path for its count alone. write_posterior makes its own pass,
 * grouping cells by observed pattern through d.filter. Both passes need f.xfit in the order of
 * d.cells.kept.
 */
#include "compare/latentclass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "design/element.h"

namespace tabfit::compare {

// Returns the empty layout as soon as one requirement fails, so a caller needs only latent_class()
// to know the answer. The terms are compared as sets, which makes their order and any repetition
// irrelevant.
ClassLayout class_layout(const design::Job& d) {
  ClassLayout none;
  const int nf = static_cast<int>(d.factors.size());
  if (d.filter.empty() || d.latent != 1 || d.pattern >= 0 || !d.map_path.empty() || nf < 2 ||
      d.observed_factors.size() != static_cast<std::size_t>(nf - 1) ||
      d.factors[0].levels.size() < 2) {
    return none;
  }
  // the terms, each a set of plain factors: X, every item, and X with every
  // item, nothing else; and the constant
  std::set<std::vector<int>> want, have;
  // With two items (nf = 3) the set wanted is {0}, {1}, {2}, {0,1}, {0,2}; a further term such as
  // {1,2} makes have differ and the model is refused.
  want.insert({0});
  for (int f = 1; f < nf; ++f) {
    want.insert({f});
    want.insert({0, f});
  }
  for (const design::Term& t : d.terms) {
    std::vector<int> fs;
    for (int code : t) {
      const design::Element e = design::decode_element(code);
      if (e.kind != design::Kind::factor) return none;
      fs.push_back(e.f);
    }
    if (fs.empty()) continue;
    // Sorted so that a term written item first, {2,0}, still matches {0,2}.
    std::sort(fs.begin(), fs.end());
    have.insert(fs);
  }
  bool constant = false;
  for (const design::Column& c : d.columns) constant = constant || c.term.empty();
  if (!constant || have != want) return none;
  ClassLayout l;
  l.classes = static_cast<int>(d.factors[0].levels.size());
  int levels = 0;
  for (int f = 1; f < nf; ++f) {
    l.items.push_back(f);
    levels += static_cast<int>(d.factors[static_cast<std::size_t>(f)].levels.size()) - 1;
  }
  // Two classes and three items of two levels give levels = 3, hence 1 + 2 * 3 = 7.
  l.free_parameters = l.classes - 1 + l.classes * levels;
  return l;
}

namespace {

// NaN fails both comparisons and so is not on the boundary; ratio tests for it separately.
bool on_boundary(double p) { return p <= kBoundary || p >= 1.0 - kBoundary; }

// The sums M of the fitted complete cells of each class (index k) and of each
// class, item and level (index of class_item_level), with their derivatives
// by the parameters when grad: sum of mu x over the same cells.
struct Sums {
  int p = 0;
  std::vector<int> offset;    // first index of item j among a class's levels
  int per_class = 0;          // levels of all items
  std::vector<double> m, mg;  // the shares' sums and derivatives (K, K x p)
  std::vector<double> r, rg;  // the levels' sums and derivatives (K x per_class, ... x p)
  double total = 0.0;
  std::vector<double> tg;  // derivative of the total (p)
};

Sums sums(const design::Job& d, const ClassLayout& l, const FitResult& f, bool grad) {
  Sums s;
  s.p = static_cast<int>(d.columns.size());
  for (int fi : l.items) {
    // Items of 2 and 3 levels get offsets 0 and 2, and per_class ends at 5; level 2 of the second
    // item in class 1 is then at 1 * 5 + 2 + 2 = 9, counting classes and levels from 0.
    s.offset.push_back(s.per_class);
    s.per_class += static_cast<int>(d.factors[static_cast<std::size_t>(fi)].levels.size());
  }
  const std::size_t p = static_cast<std::size_t>(s.p);
  const std::size_t K = static_cast<std::size_t>(l.classes);
  const std::size_t R = K * static_cast<std::size_t>(s.per_class);
  s.m.assign(K, 0.0);
  s.r.assign(R, 0.0);
  if (grad) {
    s.mg.assign(K * p, 0.0);
    s.rg.assign(R * p, 0.0);
    s.tg.assign(p, 0.0);
  }
  const std::vector<design::Cell>& cells = d.cells.kept;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double mu = f.xfit[i];
    const std::size_t k = static_cast<std::size_t>(cells[i][0]);
    s.m[k] += mu;
    s.total += mu;
    std::vector<std::size_t> at;
    for (std::size_t j = 0; j < l.items.size(); ++j) {
      at.push_back(
          k * static_cast<std::size_t>(s.per_class) +
          static_cast<std::size_t>(s.offset[j] + cells[i][static_cast<std::size_t>(l.items[j])]));
      s.r[at.back()] += mu;
    }
    if (!grad) continue;
    const std::vector<double> x = d.design.dense_row(i);
    for (std::size_t a = 0; a < p; ++a) {
      // In a log-linear model mu is the exponential of a linear predictor, so its derivative by
      // parameter a is mu times the design's entry. One cell adds it to the total, to its class
      // and to one level of each item.
      const double g = mu * x[a];
      if (g == 0.0) continue;
      s.tg[a] += g;
      s.mg[k * p + a] += g;
      for (std::size_t r : at) s.rg[r * p + a] += g;
    }
  }
  return s;
}

// The value M_a / M_b and its standard error from the derivatives ga, gb.
Estimate ratio(double ma, const double* ga, double mb, const double* gb, int p,
               const std::vector<double>& cov) {
  Estimate e;
  // A class with no fitted count has no response probabilities: NaN here, and through the test
  // below a NaN error too.
  e.value = mb > 0.0 ? ma / mb : std::nan("");
  e.boundary = on_boundary(e.value);
  if (e.boundary || !std::isfinite(e.value) || cov.empty()) {
    e.se = std::nan("");
    return e;
  }
  const std::size_t n = static_cast<std::size_t>(p);
  std::vector<double> g(n);
  for (std::size_t a = 0; a < n; ++a) g[a] = (ga[a] - e.value * gb[a]) / mb;
  double v = 0.0;
  for (std::size_t a = 0; a < n; ++a) {
    // A parameter whose variance is NaN is passed over as row here and as column below; otherwise
    // one such entry would turn the whole sum into NaN.
    if (g[a] == 0.0 || std::isnan(cov[a * n + a])) continue;
    double s = 0.0;
    for (std::size_t b = 0; b < n; ++b) {
      if (g[b] != 0.0 && !std::isnan(cov[b * n + b])) s += cov[a * n + b] * g[b];
    }
    v += g[a] * s;
  }
  e.se = v >= 0.0 ? std::sqrt(v) : std::nan("");
  return e;
}

}  // namespace

LatentClasses latent_classes(const design::Job& d, const ClassLayout& l, const FitResult& f,
                             const std::vector<double>& cov) {
  // The derivatives are asked for even when cov is empty, because the calls below take addresses
  // inside mg and rg.
  const Sums s = sums(d, l, f, true);
  const std::size_t p = static_cast<std::size_t>(s.p);
  LatentClasses c;
  c.factor = d.factors[0].name;
  c.classes = d.factors[0].levels;
  c.free_parameters = l.free_parameters;
  for (std::size_t k = 0; k < static_cast<std::size_t>(l.classes); ++k) {
    c.shares.push_back(ratio(s.m[k], &s.mg[k * p], s.total, s.tg.data(), s.p, cov));
    // Only shares near 0 are counted. With two classes at 1 and 0 both estimates carry the
    // boundary mark, but on_boundary rises by one, as the shares sum to 1.
    c.on_boundary += s.m[k] <= kBoundary * s.total ? 1 : 0;
  }
  for (std::size_t j = 0; j < l.items.size(); ++j) {
    const design::Factor& item = d.factors[static_cast<std::size_t>(l.items[j])];
    ClassItem it;
    it.name = item.name;
    it.levels = item.levels;
    for (std::size_t k = 0; k < static_cast<std::size_t>(l.classes); ++k) {
      std::vector<Estimate> row;
      for (std::size_t v = 0; v < item.levels.size(); ++v) {
        const std::size_t r =
            k * static_cast<std::size_t>(s.per_class) + static_cast<std::size_t>(s.offset[j]) + v;
        // In a class whose sum is 0 these values are NaN, which fails the comparison below, so
        // only the class's share is counted.
        row.push_back(ratio(s.r[r], &s.rg[r * p], s.m[k], &s.mg[k * p], s.p, cov));
        // a level at 0 is a free parameter on the boundary; one at 1 is the
        // sum of the others
        c.on_boundary += row.back().value <= kBoundary ? 1 : 0;
      }
      it.p.push_back(row);
    }
    c.items.push_back(it);
  }
  return c;
}

int boundary_estimates(const design::Job& d, const ClassLayout& l, const FitResult& f) {
  // The count depends on the values alone, so an empty covariance does.
  return latent_classes(d, l, f, {}).on_boundary;
}

namespace {

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The shortest text that reads back as v; NA when not finite.
std::string number(double v) {
  if (!std::isfinite(v)) return "NA";
  char buf[64];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void write_posterior(const design::Job& d, const ClassLayout& l, const FitResult& f,
                     std::ostream& out) {
  const std::size_t K = static_cast<std::size_t>(l.classes);
  const std::size_t nj = d.counts.size();
  const design::Factor& x = d.factors[0];
  std::vector<double> joint(nj * K, 0.0);
  for (std::size_t i = 0; i < d.cells.kept.size(); ++i) {
    // The filter numbers observed cells from 1; a complete cell with 0 or less belongs to none and
    // is left out.
    const int o = d.filter[i] - 1;
    if (o < 0) continue;
    joint[static_cast<std::size_t>(o) * K + static_cast<std::size_t>(d.cells.kept[i][0])] +=
        f.xfit[i];
  }
  std::string line;
  for (const design::Factor& item : d.observed_factors) line += csv_field(item.name) + ",";
  line += csv_field(d.count_name.empty() ? "count" : d.count_name);
  for (const std::string& level : x.levels) line += "," + csv_field(x.name + "=" + level);
  out << line << ",modal\n";
  for (std::size_t o = 0; o < nj; ++o) {
    line.clear();
    for (std::size_t k = 0; k < d.observed_factors.size(); ++k) {
      line += csv_field(
                  d.observed_factors[k].levels[static_cast<std::size_t>(d.observed_cells[o][k])]) +
              ",";
    }
    line += number(d.counts[o]);
    double mu = 0.0;
    for (std::size_t k = 0; k < K; ++k) mu += joint[o * K + k];
    std::size_t modal = 0;
    for (std::size_t k = 0; k < K; ++k) {
      // Fitted counts of 3 and 1 in two classes give 0.75 and 0.25. A pattern fitted as zero has
      // nothing to divide by, and gets NA in every class and as its modal class.
      line += "," + number(mu > 0.0 ? joint[o * K + k] / mu : std::nan(""));
      if (joint[o * K + k] > joint[o * K + modal]) modal = k;
    }
    line += "," + (mu > 0.0 ? csv_field(x.levels[modal]) : std::string("NA"));
    out << line << '\n';
  }
}

}  // namespace tabfit::compare
