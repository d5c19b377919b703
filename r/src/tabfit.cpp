// The package's entry points, called from R by .Call: the table as R holds
// it (factors, their levels, a count per row) handed to tabfit-compare's
// model builder and engine in process, and the figures handed back as R
// vectors. Every C++ exception is caught here, each call's C++ objects are
// destroyed, and only then is the message raised as an R error: nothing of
// the engine ever ends R.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "compare/colspace.h"
#include "compare/model.h"
#include "compare/simulate.h"
#include "core/blocks.h"
#include "core/random.h"
#include "design/element.h"
#include "design/error.h"
#include "design/longtable.h"

namespace {

using tabfit::compare::Model;
namespace design = tabfit::design;

// What the R side gives of one model (tabfit's input list, R/engine.R).
struct ModelInput {
  std::string data = "data", count = "Freq", formula, coding = "dummy";
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> levels;
  std::vector<std::vector<double>> scores;  // empty: 1, 2, 3, ...
  std::vector<int> cells;                   // rows x factors by columns, 0-based, NA: unclassified
  std::vector<double> counts, offset;
  std::vector<std::string> latent, omit;
  std::vector<std::string> var_order;  // the factors in R's order of the formula's variables
  int starts = 10;
  long seed = 0;  // 0: none
  int threads = 1;
};

struct Refused {
  std::string message;
};

SEXP element(SEXP list, const char* name) {
  SEXP names = Rf_getAttrib(list, R_NamesSymbol);
  for (R_xlen_t k = 0; k < Rf_xlength(list); ++k) {
    if (std::string(CHAR(STRING_ELT(names, k))) == name) return VECTOR_ELT(list, k);
  }
  return R_NilValue;
}

std::vector<std::string> strings(SEXP x) {
  std::vector<std::string> out;
  if (x == R_NilValue) return out;
  if (TYPEOF(x) != STRSXP) throw Refused{"internal: a character vector expected"};
  for (R_xlen_t k = 0; k < Rf_xlength(x); ++k) out.emplace_back(CHAR(STRING_ELT(x, k)));
  return out;
}

std::vector<double> doubles(SEXP x) {
  if (x == R_NilValue) return {};
  if (TYPEOF(x) != REALSXP) throw Refused{"internal: a double vector expected"};
  return std::vector<double>(REAL(x), REAL(x) + Rf_xlength(x));
}

std::string string1(SEXP x, const std::string& otherwise) {
  const std::vector<std::string> s = strings(x);
  return s.empty() ? otherwise : s[0];
}

double number1(SEXP x, double otherwise) {
  if (x == R_NilValue) return otherwise;
  if (TYPEOF(x) == INTSXP) return INTEGER(x)[0] == NA_INTEGER ? otherwise : INTEGER(x)[0];
  if (TYPEOF(x) == REALSXP) return ISNAN(REAL(x)[0]) ? otherwise : REAL(x)[0];
  throw Refused{"internal: a number expected"};
}

ModelInput read_input(SEXP s) {
  ModelInput input;
  input.data = string1(element(s, "data"), input.data);
  input.count = string1(element(s, "count"), input.count);
  input.formula = string1(element(s, "formula"), "");
  input.coding = string1(element(s, "coding"), input.coding);
  input.names = strings(element(s, "names"));
  SEXP levels = element(s, "levels"), scores = element(s, "scores");
  for (std::size_t f = 0; f < input.names.size(); ++f) {
    input.levels.push_back(strings(VECTOR_ELT(levels, static_cast<R_xlen_t>(f))));
    input.scores.push_back(doubles(VECTOR_ELT(scores, static_cast<R_xlen_t>(f))));
  }
  SEXP cells = element(s, "cells");
  if (TYPEOF(cells) != INTSXP) throw Refused{"internal: the cells are an integer matrix"};
  input.cells.assign(INTEGER(cells), INTEGER(cells) + Rf_xlength(cells));
  input.counts = doubles(element(s, "counts"));
  input.offset = doubles(element(s, "offset"));
  input.latent = strings(element(s, "latent"));
  input.omit = strings(element(s, "omit"));
  input.var_order = strings(element(s, "var_order"));
  input.starts = static_cast<int>(number1(element(s, "starts"), input.starts));
  input.seed = static_cast<long>(number1(element(s, "seed"), 0));
  input.threads = static_cast<int>(number1(element(s, "threads"), 0));
  if (input.threads <= 0) input.threads = tabfit::default_threads();
  return input;
}

std::string number_text(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

// The table of the input, as tabfit-compare's reader would have read it from
// the rows of a CSV file: each row a cell and its count, refused with the
// reader's words (the row number in place of the line).
design::Table make_table(const ModelInput& s) {
  design::Table t;
  t.path = s.data;
  t.count_name = s.count;
  const std::size_t nf = s.names.size();
  for (std::size_t f = 0; f < nf; ++f) {
    design::Factor factor;
    factor.name = s.names[f];
    factor.levels = s.levels[f];
    factor.scores = s.scores[f];
    t.factors.push_back(factor);
  }
  if (!s.offset.empty()) {
    t.offset_name = "offset";
    t.offset_log = true;
  }
  const std::size_t rows = s.counts.size();
  std::vector<int> cell(nf);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string at = s.data + " row " + std::to_string(r + 1) + ": ";
    for (std::size_t f = 0; f < nf; ++f) {
      const int l = s.cells[f * rows + r];
      cell[f] = l == NA_INTEGER ? design::kUnclassified : l;
    }
    const double count = s.counts[r];
    if (!std::isfinite(count) || count < 0.0) {
      throw design::DesignError{at + "count '" + (std::isnan(count) ? "NA" : number_text(count)) +
                                "' in column " + s.count + " is not a non-negative number"};
    }
    double offset = 0.0;
    if (!s.offset.empty()) {
      offset = s.offset[r];
      if (!std::isfinite(offset)) {
        throw design::DesignError{at + "offset '" +
                                  (std::isnan(offset) ? "NA" : number_text(offset)) +
                                  "' is not a finite number"};
      }
    }
    auto [it, inserted] =
        t.counts.emplace(cell, design::CellCount{count, static_cast<int>(r + 1), offset});
    if (!inserted) {
      throw design::DesignError{at + "the cell " + design::cell_name(t.factors, cell) +
                                " is already on row " + std::to_string(it->second.line)};
    }
  }
  if (t.counts.empty()) throw design::DesignError{s.data + ": no rows"};
  return t;
}

Model make_model(const ModelInput& s) {
  const design::Table table = make_table(s);
  design::Options o;
  o.data = s.data;
  o.count = s.count;
  o.coding = s.coding;
  o.latent = s.latent;
  o.omit = s.omit;
  if (s.seed > 0) o.seed = s.seed;
  return tabfit::compare::build_model(o, s.formula, s.starts, &table, s.threads);
}

// The R order of the columns, the dependent ones among them: by term, and in
// a term its first part's columns varying fastest (tabfit's vary the last
// fastest); and the name of each, as glm names it ("(Intercept)",
// "HairBrown:EyeBlue"; under sum coding the level's number, "Hair1").
struct Column {
  const design::Column* c;
  bool kept;
  int index;  // in the design (kept) or among the dependent ones
  int term;
  std::vector<std::size_t> parts;  // the term's parts in R's order
};

// The parts of a term in R's order: by the place of their factors among the
// formula's variables (R writes Gender*Dept's interaction Dept:Gender when
// Dept comes first).
std::vector<std::size_t> r_parts(const Model& m, const std::vector<std::string>& order,
                                 const design::Term& term) {
  const auto rank = [&](int code) {
    const std::string& name = m.design.factors[design::decode_element(code).f].name;
    const auto it = std::find(order.begin(), order.end(), name);
    return it - order.begin();
  };
  std::vector<std::size_t> parts(term.size());
  for (std::size_t k = 0; k < parts.size(); ++k) parts[k] = k;
  std::stable_sort(parts.begin(), parts.end(),
                   [&](std::size_t a, std::size_t b) { return rank(term[a]) < rank(term[b]); });
  return parts;
}

std::vector<Column> r_columns(const Model& m, const std::vector<std::string>& order) {
  const design::Job& d = m.design;
  std::vector<Column> out;
  const auto term_of = [&d](const design::Column& c) {
    if (c.term.empty()) return -1;
    for (std::size_t t = 0; t < d.terms.size(); ++t) {
      if (d.terms[t] == c.term) return static_cast<int>(t);
    }
    return static_cast<int>(d.terms.size());
  };
  for (std::size_t k = 0; k < d.columns.size(); ++k) {
    out.push_back({&d.columns[k], true, static_cast<int>(k), term_of(d.columns[k])});
  }
  for (std::size_t k = 0; k < d.dependent.size(); ++k) {
    out.push_back({&d.dependent[k], false, static_cast<int>(k), term_of(d.dependent[k])});
  }
  for (Column& c : out) c.parts = r_parts(m, order, c.c->term);
  // in a term, R's first part varies fastest
  const auto key = [](const Column& c) {
    std::vector<int> k;
    for (auto p = c.parts.rbegin(); p != c.parts.rend(); ++p) k.push_back(c.c->levels[*p]);
    return k;
  };
  std::stable_sort(out.begin(), out.end(), [&](const Column& a, const Column& b) {
    if (a.term != b.term) return a.term < b.term;
    return key(a) < key(b);
  });
  return out;
}

std::string r_name(const Model& m, const Column& column) {
  const design::Column& c = *column.c;
  if (c.term.empty()) return "(Intercept)";
  const design::Job& d = m.design;
  std::string name;
  for (std::size_t j = 0; j < c.term.size(); ++j) {
    const std::size_t k = column.parts[j];
    name += j > 0 ? ":" : "";
    const design::Element e = design::decode_element(c.term[k]);
    name += design::element_name(e, d.factors);
    if (e.kind == design::Kind::factor && d.coding == design::Coding::effect) {
      name += std::to_string(c.levels[k] + 1);
    } else {
      name += design::element_level(e, c.levels[k], d.factors);
    }
  }
  return name;
}

// ---- R values

SEXP real_vector(const std::vector<double>& x) {
  SEXP v = PROTECT(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(x.size())));
  std::copy(x.begin(), x.end(), REAL(v));
  UNPROTECT(1);
  return v;
}

SEXP int_vector(const std::vector<int>& x) {
  SEXP v = PROTECT(Rf_allocVector(INTSXP, static_cast<R_xlen_t>(x.size())));
  std::copy(x.begin(), x.end(), INTEGER(v));
  UNPROTECT(1);
  return v;
}

SEXP string_vector(const std::vector<std::string>& x) {
  SEXP v = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(x.size())));
  for (std::size_t k = 0; k < x.size(); ++k) {
    SET_STRING_ELT(v, static_cast<R_xlen_t>(k), Rf_mkCharCE(x[k].c_str(), CE_UTF8));
  }
  UNPROTECT(1);
  return v;
}

// A named list built an element at a time.
class List {
 public:
  void add(const char* name, SEXP value) {
    names_.emplace_back(name);
    values_.push_back(PROTECT(value));
  }
  SEXP done() {
    SEXP list = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(values_.size())));
    for (std::size_t k = 0; k < values_.size(); ++k) {
      SET_VECTOR_ELT(list, static_cast<R_xlen_t>(k), values_[k]);
    }
    Rf_setAttrib(list, R_NamesSymbol, string_vector(names_));
    UNPROTECT(static_cast<int>(values_.size()) + 1);
    values_.clear();
    return list;
  }

 private:
  std::vector<std::string> names_;
  std::vector<SEXP> values_;
};

// ---- the fit

// The figures of a fitted model, in R's column order.
SEXP fit_value(const Model& m, const std::vector<std::string>& var_order) {
  const tabfit::FitResult& f = m.fit;
  const design::Job& d = m.design;
  const std::vector<Column> cols = r_columns(m, var_order);
  std::vector<std::string> all_names, names;
  std::vector<int> kept_all, estimable, direction, order;
  for (const Column& c : cols) {
    all_names.push_back(r_name(m, c));
    kept_all.push_back(c.kept ? 1 : 0);
    if (!c.kept) continue;
    names.push_back(all_names.back());
    order.push_back(c.index);
    estimable.push_back(m.extended.estimable[static_cast<std::size_t>(c.index)] ? 1 : 0);
    direction.push_back(m.extended.direction[static_cast<std::size_t>(c.index)]);
  }
  const std::size_t p = order.size();
  // the errors' covariance (of the observed information, for an incomplete
  // table) and the fit's own (of the expected information), which gives the
  // leverages of the adjusted residuals
  const std::vector<double>& errors = m.error_cov();
  const std::size_t n = f.beta.size();
  std::vector<double> beta(p), cov(p * p), expected(p * p);
  for (std::size_t a = 0; a < p; ++a) {
    beta[a] = f.beta[static_cast<std::size_t>(order[a])];
    for (std::size_t b = 0; b < p; ++b) {
      const std::size_t ia = static_cast<std::size_t>(order[a]);
      const std::size_t ib = static_cast<std::size_t>(order[b]);
      cov[b * p + a] = errors[ib * n + ia];
      expected[b * p + a] = f.covariance(order[a] + 1, order[b] + 1);
    }
  }
  const int nj = m.cells();
  std::vector<int> face(static_cast<std::size_t>(nj), 0);
  if (!m.incomplete()) {
    for (std::size_t i = 0; i < m.extended.face.size() && i < face.size(); ++i) {
      face[i] = m.extended.face[i] ? 1 : 0;
    }
  } else {
    for (int i = 0; i < nj; ++i)
      face[i] = f.yfit[static_cast<std::size_t>(i)] <= tabfit::kZeroTol ? 1 : 0;
  }
  // each observed cell by its levels (0-based), to find the rows of the data
  // (partly classified counts: the observed cells' first factor is the
  // pattern of what was classified, which the data's rows do not hold)
  const std::vector<design::Cell>& cells = m.incomplete() ? d.observed_cells : d.cells.kept;
  const std::size_t skip = m.incomplete() && d.pattern >= 0 ? 1 : 0;
  const std::size_t nf = cells.empty() ? 0 : cells[0].size() - skip;
  std::vector<int> levels(static_cast<std::size_t>(nj) * nf);
  for (int i = 0; i < nj; ++i) {
    for (std::size_t k = 0; k < nf; ++k) {
      levels[k * static_cast<std::size_t>(nj) + static_cast<std::size_t>(i)] =
          cells[static_cast<std::size_t>(i)][k + skip];
    }
  }
  List out;
  out.add("names", string_vector(names));
  out.add("all_names", string_vector(all_names));
  out.add("kept", int_vector(kept_all));
  out.add("beta", real_vector(beta));
  for (const auto& [name, values] :
       {std::make_pair("cov", &cov), std::make_pair("cov_expected", &expected)}) {
    SEXP v = PROTECT(real_vector(*values));
    SEXP dim = PROTECT(int_vector({static_cast<int>(p), static_cast<int>(p)}));
    Rf_setAttrib(v, R_DimSymbol, dim);
    UNPROTECT(2);
    out.add(name, v);
  }
  out.add("estimable", int_vector(estimable));
  out.add("direction", int_vector(direction));
  out.add("observed", real_vector(d.counts));
  out.add("fitted", real_vector(f.yfit));
  out.add("face", int_vector(face));
  out.add("levels", int_vector(levels));
  out.add("rank", Rf_ScalarInteger(f.rank));
  out.add("df", Rf_ScalarInteger(f.df));
  out.add("df_adjusted", Rf_ScalarInteger(m.df_adjusted));
  out.add("zero_cells", Rf_ScalarInteger(m.zero_cells));
  out.add("gsq", Rf_ScalarReal(f.gsq));
  out.add("xsq", Rf_ScalarReal(f.xsq));
  out.add("ftsq", Rf_ScalarReal(f.ftsq));
  out.add("loglik", Rf_ScalarReal(m.loglik));
  out.add("aic", Rf_ScalarReal(m.aic));
  out.add("aic_k", Rf_ScalarInteger(m.aic_k));
  out.add("bic", Rf_ScalarReal(m.bic));
  out.add("total", Rf_ScalarInteger(f.total));
  out.add("converged", Rf_ScalarLogical(f.converged ? 1 : 0));
  out.add("face_found", Rf_ScalarLogical(m.extended.face_found ? 1 : 0));
  out.add("warnings", string_vector(m.warnings));
  out.add("starts", int_vector({m.starts.tried, m.starts.reached, m.starts.failed}));
  out.add("seed", Rf_ScalarReal(static_cast<double>(m.starts.seed)));
  out.add("best_seed", Rf_ScalarReal(static_cast<double>(m.starts.best_seed)));
  if (m.incomplete()) {
    // the complete table: its fitted counts, the observed cell of each, its levels
    const std::size_t n = d.cells.kept.size(), nk = d.factors.size();
    std::vector<int> complete(n * nk), filter(d.filter);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < nk; ++k) complete[k * n + i] = d.cells.kept[i][k];
    }
    std::vector<std::string> factor_names;
    for (const design::Factor& fac : d.factors) factor_names.push_back(fac.name);
    out.add("xfit", real_vector(f.xfit));
    out.add("filter", int_vector(filter));
    out.add("complete_levels", int_vector(complete));
    out.add("complete_factors", string_vector(factor_names));
    out.add("latent_count", Rf_ScalarInteger(d.latent));
    out.add("pattern", Rf_ScalarInteger(d.pattern));  // the patterns' factor, from 0; -1: none
    List complete_factor_levels;
    for (const design::Factor& fac : d.factors) {
      complete_factor_levels.add(fac.name.c_str(), string_vector(fac.levels));
    }
    out.add("complete_factor_levels", complete_factor_levels.done());
    List latent_levels;
    for (int k = 0; k < d.latent; ++k) {
      latent_levels.add(d.factors[static_cast<std::size_t>(k)].name.c_str(),
                        string_vector(d.factors[static_cast<std::size_t>(k)].levels));
    }
    out.add("latent_levels", latent_levels.done());
  }
  return out.done();
}

// The design over the cells (the complete table's for latent factors), its
// columns those of the fit in R's order, a dense matrix by columns.
SEXP design_value(const Model& m, const std::vector<std::string>& var_order) {
  const std::vector<Column> cols = r_columns(m, var_order);
  std::vector<int> order;
  for (const Column& c : cols) {
    if (c.kept) order.push_back(c.index);
  }
  const tabfit::Design& x = m.design.design;
  const std::size_t n = x.rows(), p = order.size();
  std::vector<int> at(static_cast<std::size_t>(x.columns()), -1);
  for (std::size_t k = 0; k < p; ++k) at[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
  SEXP v = PROTECT(Rf_allocMatrix(REALSXP, static_cast<int>(n), static_cast<int>(p)));
  double* out = REAL(v);
  std::fill(out, out + n * p, 0.0);
  std::vector<int> col(static_cast<std::size_t>(x.widest_row()));
  std::vector<double> val(static_cast<std::size_t>(x.widest_row()));
  for (std::size_t i = 0; i < n; ++i) {
    const int nz = x.row(i, col.data(), val.data());
    for (int k = 0; k < nz; ++k) {
      const int j = at[static_cast<std::size_t>(col[static_cast<std::size_t>(k)])];
      if (j >= 0) out[static_cast<std::size_t>(j) * n + i] = val[static_cast<std::size_t>(k)];
    }
  }
  UNPROTECT(1);
  return v;
}

void fit_or_refuse(Model& m, tabfit::engine::Work& work, int threads) {
  tabfit::compare::fit_model(m, work, threads);
  if (!m.fitted()) throw Refused{"model (" + m.design.formula + "): " + m.why_not()};
}

// ---- the calls

// Runs body, whose C++ objects all live inside it; a C++ exception's message
// is raised as an R error once they are gone.
template <class Body>
SEXP guarded(Body body) {
  std::string message;
  try {
    return body();
  } catch (const design::DesignError& e) {
    message = e.message;
  } catch (const Refused& e) {
    message = e.message;
  } catch (const std::bad_alloc&) {
    message = "the storage for the fit cannot be had";
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "an unknown fault of the engine";
  }
  char buf[8192];
  std::snprintf(buf, sizeof buf, "%s", message.c_str());
  message = std::string();
  Rf_error("%s", buf);
  return R_NilValue;
}

}  // namespace

extern "C" {

SEXP tabfit_fit(SEXP input) {
  return guarded([&]() {
    const ModelInput s = read_input(input);
    Model m = make_model(s);
    auto work = std::make_unique<tabfit::engine::Work>();
    fit_or_refuse(m, *work, s.threads);
    return fit_value(m, s.var_order);
  });
}

SEXP tabfit_design(SEXP input) {
  return guarded([&]() {
    const ModelInput s = read_input(input);
    const Model m = make_model(s);
    return design_value(m, s.var_order);
  });
}

// Tables drawn from the fit, as the Monte Carlo P values draw the tables of
// the first model: table t from the stream of (seed, 0, t), multinomial over
// the observed cells with the observed total; threads share the tables, each
// with its own stream, so the tables do not depend on their number.
SEXP tabfit_draw(SEXP input, SEXP nsim, SEXP seed) {
  return guarded([&]() {
    const ModelInput s = read_input(input);
    Model m = make_model(s);
    auto work = std::make_unique<tabfit::engine::Work>();
    fit_or_refuse(m, *work, s.threads);
    const int n = static_cast<int>(number1(nsim, 0));
    const auto sd = static_cast<std::uint64_t>(number1(seed, 1));
    const std::size_t nj = static_cast<std::size_t>(m.cells());
    std::vector<double> tables(nj * static_cast<std::size_t>(n));
    const int threads = std::max(1, std::min(s.threads, n));
    std::vector<std::thread> pool;
    const auto share = [&](int first) {
      for (int t = first; t < n; t += threads) {
        tabfit::Stream rng(sd, 0, static_cast<std::uint64_t>(t));
        tabfit::multinomial(rng, m.fit.total, m.fit.yfit.data(), static_cast<int>(nj),
                            tables.data() + static_cast<std::size_t>(t) * nj);
      }
    };
    for (int k = 1; k < threads; ++k) pool.emplace_back(share, k);
    share(0);
    for (std::thread& t : pool) t.join();
    SEXP v = PROTECT(Rf_allocMatrix(REALSXP, static_cast<int>(nj), n));
    std::copy(tables.begin(), tables.end(), REAL(v));
    UNPROTECT(1);
    return v;
  });
}

// The Monte Carlo P values of the models of inputs (a list) and of the pairs
// (an integer matrix of two columns, the smaller and the larger model, from
// 0), by tabfit-compare's simulation: a list of the models' P values (a
// row each: G2, X2, FT), their failed refits, the pairs' P values and their
// failed refits.
SEXP tabfit_simulate(SEXP inputs, SEXP pairs, SEXP samples, SEXP seed, SEXP threads) {
  return guarded([&]() {
    std::vector<Model> models;
    auto work = std::make_unique<tabfit::engine::Work>();
    int nthreads = static_cast<int>(number1(threads, 0));
    if (nthreads <= 0) nthreads = tabfit::default_threads();
    for (R_xlen_t k = 0; k < Rf_xlength(inputs); ++k) {
      ModelInput s = read_input(VECTOR_ELT(inputs, k));
      s.threads = nthreads;
      models.push_back(make_model(s));
      fit_or_refuse(models.back(), *work, nthreads);
    }
    std::vector<tabfit::compare::Pair> list;
    const int np = Rf_nrows(pairs);
    for (int k = 0; k < np; ++k) list.push_back({INTEGER(pairs)[k], INTEGER(pairs)[np + k]});
    tabfit::compare::SimulationSettings settings;
    settings.samples = static_cast<int>(number1(samples, 0));
    settings.seed = static_cast<std::uint64_t>(number1(seed, 1));
    settings.threads = nthreads;
    const tabfit::compare::Simulation sim = tabfit::compare::simulate(models, list, settings);
    std::vector<double> p, pp;
    std::vector<int> failed, pfailed;
    for (const auto& m : sim.models) {
      p.insert(p.end(), m.p, m.p + 3);
      failed.push_back(m.failed);
    }
    for (const auto& m : sim.pairs) {
      pp.push_back(m.p[0]);
      pfailed.push_back(m.failed);
    }
    List out;
    out.add("models", real_vector(p));
    out.add("failed", int_vector(failed));
    out.add("pairs", real_vector(pp));
    out.add("pairs_failed", int_vector(pfailed));
    return out.done();
  });
}

// Whether the design of input a lies in the column space of input b's (1),
// b's in a's (-1; when both, 1), or neither (0), as tabfit-compare judges the
// nesting of a pair: on the designs over the same cells, a model of the
// observed table built over the other's latent factors when only the other
// has them (a model of one class).
SEXP tabfit_nested(SEXP input_a, SEXP input_b) {
  return guarded([&]() {
    ModelInput a = read_input(input_a), b = read_input(input_b);
    if (a.latent.empty() != b.latent.empty()) {
      ModelInput& plain = a.latent.empty() ? a : b;
      const ModelInput& latent = a.latent.empty() ? b : a;
      plain.latent = latent.latent;
      plain.seed = latent.seed;
      plain.starts = 1;
    }
    const Model ma = make_model(a), mb = make_model(b);
    int nested = 0;
    if (tabfit::compare::space_within(ma.design.design, mb.design.design, a.threads)) {
      nested = 1;
    } else if (tabfit::compare::space_within(mb.design.design, ma.design.design, a.threads)) {
      nested = -1;
    }
    return Rf_ScalarInteger(nested);
  });
}

static const R_CallMethodDef calls[] = {
    {"tabfit_fit", reinterpret_cast<DL_FUNC>(&tabfit_fit), 1},
    {"tabfit_design", reinterpret_cast<DL_FUNC>(&tabfit_design), 1},
    {"tabfit_draw", reinterpret_cast<DL_FUNC>(&tabfit_draw), 3},
    {"tabfit_simulate", reinterpret_cast<DL_FUNC>(&tabfit_simulate), 5},
    {"tabfit_nested", reinterpret_cast<DL_FUNC>(&tabfit_nested), 2},
    {nullptr, nullptr, 0}};

void R_init_tabfit(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, calls, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}

}  // extern "C"
