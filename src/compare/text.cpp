#include "compare/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "compare/classtests.h"
#include "compare/figures.h"
#include "compare/latentclass.h"
#include "core/blocks.h"

namespace tabfit::compare {

namespace {

std::string fmt(const char* format, double v) {
  if (!std::isfinite(v)) return "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  // a figure that rounds to zero is shown without a sign
  if (buf[0] == '-' && std::string(buf).find_first_not_of("-0.") == std::string::npos) {
    return buf + 1;
  }
  return buf;
}

std::string pval(double p) {
  if (!std::isfinite(p)) return "-";
  return fmt(p >= 1e-4 ? "%.4f" : "%.2e", p);
}

// Text padded on the left (right-aligned) or right to width.
std::string right(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
std::string left(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : s + std::string(w - s.size(), ' ');
}

// A row of a table of ncol columns of widths w, the first left_cols of them
// to the left; a row of fewer fields ends in a remark, written as it is.
std::string table_line(const std::vector<std::string>& r, const std::vector<std::size_t>& w,
                       std::size_t left_cols, std::size_t ncol) {
  std::string line = " ";
  for (std::size_t j = 0; j < r.size(); ++j) {
    line += ' ';
    const bool remark = r.size() < ncol && j + 1 == r.size();
    line += remark ? r[j] : j < left_cols ? left(r[j], w[j]) : right(r[j], w[j]);
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A table of rows of text, the first row its heading; the first left_cols
// columns are aligned left, the rest right. A row shorter than the heading
// ends in a remark, which runs on across the columns that it lacks.
void print_table(const std::vector<std::vector<std::string>>& rows, std::size_t left_cols,
                 std::ostream& out) {
  const std::size_t ncol = rows[0].size();
  std::vector<std::size_t> w(ncol, 0);
  for (const auto& r : rows) {
    const std::size_t counted = r.size() < ncol ? r.size() - 1 : r.size();
    for (std::size_t j = 0; j < counted; ++j) w[j] = std::max(w[j], r[j].size());
  }
  for (const auto& r : rows) out << table_line(r, w, left_cols, ncol) << '\n';
}

std::string df_text(const Model& m) {
  if (!m.fitted()) return "-";
  std::string s = std::to_string(m.fit.df);
  if (m.df_adjusted != m.fit.df) s += " [" + std::to_string(m.df_adjusted) + "]";
  return s;
}

void models_table(const Analysis& a, std::ostream& out) {
  std::vector<std::vector<std::string>> rows = {
      {"#", "model", "par", "rank", "df", "G2", "P", "X2", "P", "FT", "P", "logLik", "AIC", "BIC"}};
  bool adjusted = false;
  for (std::size_t k = 0; k < a.models.size(); ++k) {
    const Model& m = a.models[k];
    const FitResult& f = m.fit;
    std::vector<std::string> r = {std::to_string(k + 1), model_label(a, static_cast<int>(k)),
                                  std::to_string(m.parameters())};
    if (!m.fitted()) {
      r.push_back("not fitted: " + m.why_not());
      rows.push_back(r);
      continue;
    }
    adjusted = adjusted || m.df_adjusted != f.df;
    r.push_back(std::to_string(f.rank));
    r.push_back(df_text(m));
    const double stat[3] = {f.gsq, f.xsq, f.ftsq};
    for (double s : stat) {
      r.push_back(fmt("%.4f", s));
      r.push_back(pval(fit_p(s, f.df)));
    }
    r.push_back(fmt("%.4f", m.loglik));
    r.push_back(fmt("%.4f", m.aic));
    r.push_back(fmt("%.4f", m.bic));
    rows.push_back(r);
  }
  print_table(rows, 2, out);
  if (adjusted) out << "  [n]: df with the cells fitted as zero counted out\n";
  for (std::size_t k = 0; k < a.models.size(); ++k) {
    const StartsSummary& s = a.models[k].starts;
    if (s.tried == 0) continue;
    out << "  model " << k + 1 << ": best of " << s.tried << " random starts (seed " << s.seed
        << "): " << s.reached << " reached it, " << s.failed << " failed";
    if (s.best >= 0) out << "; the best drawn with seed " << s.best_seed;
    out << '\n';
  }
}

std::string failed_note(const SimulatedP& s) {
  return s.failed == 0 ? "" : std::to_string(s.failed) + " of " + std::to_string(s.samples);
}

void simulated_table(const Analysis& a, std::ostream& out) {
  int samples = 0;
  for (const SimulatedP& s : a.sim.models) samples = std::max(samples, s.samples);
  out << "\nMonte Carlo P values: " << samples << " tables per model, seed " << a.seed;
  if (a.refit_starts > 0) {
    bool one = false;  // a model of one class is refitted from its first start alone
    for (const Model& m : a.models) one = one || (m.classes == 1 && a.refit_starts > 1);
    out << "; each refit the best of " << a.refit_starts << " starts"
        << (one ? ", a model of one class from its first alone" : "");
  }
  out << "\n";
  std::vector<std::vector<std::string>> rows = {
      {"#", "model", "G2 P", "X2 P", "FT P", "failed refits"}};
  for (std::size_t k = 0; k < a.models.size(); ++k) {
    const SimulatedP& s = a.sim.models[k];
    if (s.samples == 0) continue;
    rows.push_back({std::to_string(k + 1), model_label(a, static_cast<int>(k)), pval(s.p[0]),
                    pval(s.p[1]), pval(s.p[2]), failed_note(s)});
  }
  print_table(rows, 2, out);
}

void deviance_table(const Analysis& a, const std::vector<const SimulatedP*>& sim,
                    std::ostream& out) {
  out << "\nAnalysis of deviance ("
      << (a.pairs == Pairs::consecutive ? "consecutive models"
          : a.pairs == Pairs::given     ? "the pairs of --test"
                                        : "every nested pair")
      << ")\n";
  std::vector<std::vector<std::string>> rows = {{"models", "dG2", "ddf", "P"}};
  if (a.simulated) {
    rows[0].push_back("MC P");
    rows[0].push_back("failed refits");
  }
  for (std::size_t c = 0; c < a.comparisons.size(); ++c) {
    const Comparison& x = a.comparisons[c];
    const std::string s = std::to_string(x.smaller + 1), l = std::to_string(x.larger + 1);
    if (!x.nested) {
      rows.push_back(
          {s + " vs " + l, x.classes_differ
                               ? "not nested: different numbers of classes, and different terms"
                               : "not nested: neither design's column space lies in the other's"});
      continue;
    }
    std::vector<std::string> r = {s + " in " + l, fmt("%.4f", x.dg2), std::to_string(x.ddf),
                                  pval(x.p)};
    if (sim[c] != nullptr) {
      r.push_back(pval(sim[c]->p[0]));
      r.push_back(failed_note(*sim[c]));
    }
    rows.push_back(r);
  }
  print_table(rows, 1, out);
}

// The bootstrap tests of the number of classes, when any pair is one.
void classes_table(const Analysis& a, std::ostream& out) {
  const std::vector<ClassTest> tests = class_tests(a);
  if (tests.empty()) return;
  out << "\nNumber of classes: bootstrap likelihood-ratio tests (tables drawn from the fit of "
         "fewer classes)\n";
  std::vector<std::vector<std::string>> rows = {
      {"models", "classes", "LR", "ddf", "MC P", "failed refits"}};
  for (const ClassTest& t : tests) {
    rows.push_back({std::to_string(t.fewer + 1) + " in " + std::to_string(t.more + 1),
                    std::to_string(t.classes[0]) + " vs " + std::to_string(t.classes[1]),
                    fmt("%.4f", t.lr), std::to_string(t.ddf), pval(t.sim->p[0]),
                    failed_note(*t.sim)});
  }
  print_table(rows, 1, out);
}

// A count as it was read: the fewest digits that give it back, never in
// exponent form (3000000, 2.5).
std::string count_text(double v) {
  if (!std::isfinite(v)) return "-";
  char buf[400];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

// fmt("%.4f", v) by the shortest route: std::to_chars gives the same exactly
// rounded digits as printf, several times faster (millions of cells).
std::string fixed4(double v) {
  if (!std::isfinite(v)) return "-";
  char buf[400];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  std::string s(buf, r.ptr);
  // a figure that rounds to zero is shown without a sign
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

void labelled_fit(const Model& m, std::ostream& out, int threads) {
  if (!m.fitted()) return;
  out << "\nCells of " << m.design.formula << "\n";
  // the widths from a first pass over the cells, then the lines; both passes in fixed
  // blocks of cells on up to threads threads, the lines of a few blocks held at a time and
  // written in order, so that a table of millions of cells prints in little storage
  const std::vector<design::Factor>& factors =
      m.incomplete() ? m.design.observed_factors : m.design.factors;
  const std::size_t nf = factors.size();
  std::vector<std::string> header;
  for (const design::Factor& f : factors) header.push_back(f.name);
  for (const char* h : {"observed", "fitted", "pearson", "adjusted", "FT"}) header.push_back(h);
  const std::size_t ncol = header.size();
  const CellSource source(m, threads);
  const Blocks blocks = make_blocks(source.size(), 1);
  // a cell's fields: its levels, then the five figures as printed
  const auto fields = [&](std::size_t i, CellFigures& c, std::vector<std::string>& r) {
    source.figures(i, c);
    for (std::size_t k = 0; k < nf; ++k) r[k] = c.levels[k].second;
    r[nf] = count_text(c.observed);
    const double v[4] = {c.fitted, c.pearson, c.adjusted, c.ft};
    for (std::size_t k = 0; k < 4; ++k) r[nf + 1 + k] = fixed4(v[k]);
  };
  std::vector<std::vector<std::size_t>> block_w(blocks.count, std::vector<std::size_t>(ncol, 0));
  for_blocks(blocks, threads, [&](std::size_t b) {
    CellFigures c;
    std::vector<std::string> r(ncol);
    for (std::size_t i = blocks.first(b); i < blocks.last(b); ++i) {
      fields(i, c, r);
      for (std::size_t j = 0; j < ncol; ++j) block_w[b][j] = std::max(block_w[b][j], r[j].size());
    }
  });
  std::vector<std::size_t> w(ncol, 0);
  for (std::size_t j = 0; j < ncol; ++j) w[j] = header[j].size();
  for (const auto& bw : block_w) {
    for (std::size_t j = 0; j < ncol; ++j) w[j] = std::max(w[j], bw[j]);
  }
  out << table_line(header, w, nf, ncol) << '\n';
  const std::size_t wave = static_cast<std::size_t>(std::max(1, threads));
  std::vector<std::string> text(blocks.count);
  for (std::size_t first = 0; first < blocks.count; first += wave) {
    const std::size_t last = std::min(blocks.count, first + wave);
    Blocks some = blocks;
    some.count = last - first;
    for_blocks(some, threads, [&](std::size_t k) {
      const std::size_t b = first + k;
      CellFigures c;
      std::vector<std::string> r(ncol);
      for (std::size_t i = blocks.first(b); i < blocks.last(b); ++i) {
        fields(i, c, r);
        text[b] += table_line(r, w, nf, ncol);
        text[b] += '\n';
      }
    });
    for (std::size_t b = first; b < last; ++b) {
      out << text[b];
      std::string().swap(text[b]);
    }
  }
  std::vector<std::vector<std::string>> rows;
  out << "\nParameters of " << m.design.formula << ", standard errors from the " << m.information()
      << " information\n";
  rows.assign(1, {"parameter", "estimate", "se", "z", "P"});
  for (const ParameterFigures& p : parameter_figures(m)) {
    if (!p.estimable) {
      rows.push_back({p.name, p.direction > 0   ? "not estimable (+inf)"
                              : p.direction < 0 ? "not estimable (-inf)"
                                                : "not estimable"});
      continue;
    }
    rows.push_back(
        {p.name, fmt("%.6f", p.estimate), fmt("%.6f", p.se), fmt("%.3f", p.z), pval(p.p)});
  }
  print_table(rows, 1, out);
}

// A latent class model's classes: the share of each, and the probability
// of each level of each item in each class, with their standard errors; an
// estimate on the boundary has the word in place of its error.
void latent_class_text(const Model& m, std::ostream& out) {
  const LatentClasses c = latent_classes(m.design, m.layout, m.fit, m.error_cov());
  out << "\nLatent classes of " << m.design.formula << ": " << c.classes.size() << " classes, "
      << c.free_parameters << " free parameters";
  if (c.on_boundary > 0) out << ", " << c.on_boundary << " on the boundary";
  out << "; standard errors from the " << m.information() << " information\n";
  const auto se = [](const Estimate& e) { return e.boundary ? "boundary" : fmt("%.4f", e.se); };
  std::vector<std::vector<std::string>> rows = {{"class", "share", "se"}};
  for (std::size_t k = 0; k < c.classes.size(); ++k) {
    rows.push_back(
        {c.factor + "=" + c.classes[k], fmt("%.4f", c.shares[k].value), se(c.shares[k])});
  }
  print_table(rows, 1, out);
  out << "\nResponse probabilities P(item = level | " << c.factor << ")\n";
  rows.assign(1, {"item", "level"});
  for (const std::string& k : c.classes) {
    rows[0].push_back(c.factor + "=" + k);
    rows[0].push_back("se");
  }
  for (const ClassItem& it : c.items) {
    for (std::size_t v = 0; v < it.levels.size(); ++v) {
      std::vector<std::string> r = {it.name, it.levels[v]};
      for (const std::vector<Estimate>& k : it.p) {
        r.push_back(fmt("%.4f", k[v].value));
        r.push_back(se(k[v]));
      }
      rows.push_back(r);
    }
  }
  print_table(rows, 2, out);
}

}  // namespace

void write_text(const Analysis& a, std::ostream& out, int threads) {
  out << "tabfit-compare: " << a.data << ", " << a.cells << " cells, total " << count_text(a.total);
  if (!a.offset.empty()) out << ", offset " << (a.offset_log ? a.offset : "log(" + a.offset + ")");
  out << "\n\n";
  models_table(a, out);
  if (a.simulated) simulated_table(a, out);
  std::vector<const SimulatedP*> sim(a.comparisons.size(), nullptr);
  if (a.simulated) {
    std::vector<int> index;
    simulated_pairs(a.comparisons, a.models, index);
    for (std::size_t i = 0; i < index.size(); ++i) sim[index[i]] = &a.sim.pairs[i];
  }
  if (!a.comparisons.empty()) {
    deviance_table(a, sim, out);
  } else if (a.pairs == Pairs::nested && a.models.size() > 1) {
    out << "\nAnalysis of deviance (every nested pair)\n  no pair of the models is nested\n";
  }
  classes_table(a, out);
  if (a.models.size() == 1) labelled_fit(a.models[0], out, threads);
  for (const Model& m : a.models) {
    if (m.fitted() && m.layout.latent_class()) latent_class_text(m, out);
  }
}

}  // namespace tabfit::compare
