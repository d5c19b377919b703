// Incomplete tables written by tabfit-design and fitted by tabfit: a latent
// class model against its published fit, partly classified counts against
// closed forms of their fit under missing at random and against an EM of
// R's, and the ABO job written from a map against the hand-written
// example's report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "design/job.h"
#include "design/run.h"
#include "design/start.h"
#include "support/report_figures.h"

namespace tabfit::testing {
namespace {

const std::string kSource = TABFIT_SOURCE_DIR;

std::map<std::string, std::string> fitted(const std::vector<std::string>& args) {
  const RunResult design = run_design(args, kSource);
  EXPECT_EQ(design.status, 0) << design.err;
  const RunResult fit = run_program(TABFIT_BINARY, design.out);
  EXPECT_EQ(fit.status, 0) << fit.err << fit.out;
  return read_report(fit.out);
}

// Stouffer and Toby's role conflict data (examples/rolecon.csv, the counts
// of examples/rolecon_lca.tab): Goodman (1974) fits two latent classes with
// G2 = 2.72 on 6 df, the classes 27.9% and 72.1% of the 216 respondents.
TEST(Incomplete, LatentClassModelGivesGoodmansFit) {
  // the default seed, and others: each start reaches the maximum
  for (const char* seed : {"", "2", "3", "4", "5"}) {
    SCOPED_TRACE(seed);
    std::vector<std::string> args{
        "--data",      "examples/rolecon.csv", "--latent", "X:2",    "--model",
        "X*(A+B+C+D)", "--collapse",           "X",        "--conv", "1e-8"};
    if (*seed) args.insert(args.end(), {"--seed", seed});
    std::map<std::string, std::string> fig = fitted(args);
    EXPECT_EQ(fig["gibbs"], "2.72");
    EXPECT_EQ(fig["df"], "6");
    std::vector<double> sizes{number(fig["collapsed 1"]), number(fig["collapsed 2"])};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_NEAR(sizes[0] / 216, .279, .0005);
    EXPECT_NEAR(sizes[0] + sizes[1], 216, 1e-6);
  }
}

TEST(Incomplete, RandomStartsComeFromTheSeedAlone) {
  design::Options o;
  o.data = kSource + "/examples/rolecon.csv";
  o.latent = {"X:2"};
  o.model = "X*(A+B+C+D)";
  const design::Job job = design::build_job(o);
  EXPECT_EQ(job.start, design::random_start(job, 1));  // the default seed
  EXPECT_EQ(job.start.size(), job.columns.size());
  EXPECT_EQ(design::random_start(job, 6), design::random_start(job, 6));
  EXPECT_NE(design::random_start(job, 6), design::random_start(job, 7));
  o.seed = 6;
  EXPECT_EQ(design::build_job(o).start, design::random_start(job, 6));
  // the job scores from them
  const auto has = [&](const design::Job& j, const std::string& line) {
    return std::find(j.statements.begin(), j.statements.end(), line) != j.statements.end();
  };
  EXPECT_TRUE(has(job, "fit score"));
  EXPECT_TRUE(has(job, "start"));
  EXPECT_TRUE(has(job, "cells 32"));
}

// The results of tabfit-design's job for args as tabfit's JSON document.
nlohmann::json fitted_document(const std::vector<std::string>& args) {
  const RunResult design = run_design(args, kSource);
  EXPECT_EQ(design.status, 0) << design.err;
  const RunResult fit = run_in_child(design.out, [] {
    execl(TABFIT_BINARY, TABFIT_BINARY, "--format=json", static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(fit.status, 0) << fit.err;
  return nlohmann::json::parse(fit.out, nullptr, false);
}

void expect_relative(double got, double want, double tol, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), tol * std::fabs(want)) << what << ": " << got << " for " << want;
}

// Two factors, partly classified: n(ij) the cases classified on both, m(i)
// those on A alone, k(j) on B alone (either may be empty: no such rows),
// and none cases on neither.
struct TwoWay {
  const char* file;
  std::vector<std::vector<double>> n;
  std::vector<double> m, k;
  double none = 0.0;
};

const TwoWay kPartly{"tests/design/data/partly.csv", {{20, 30, 5}, {10, 40, 12}}, {15, 25}, {}};
const TwoWay kVisits{"tests/design/data/visits.csv",
                     {{61, 22, 9}, {17, 48, 14}, {6, 19, 37}},
                     {12, 20, 15},
                     {8, 11, 16},
                     24};

double total(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Independence, p(ij) = a(i) b(j), under missing at random: the likelihood
// of the observed counts, sum n(ij) log a(i) b(j) + sum m(i) log a(i) +
// sum k(j) log b(j) (the margins of a pattern are a(i) and b(j) themselves),
// is a term in a and a term in b, whose maxima are a(i) = (n(i+) + m(i)) /
// (n + m), b(j) = (n(+j) + k(j)) / (n + k). The job fits observed cell
// (pattern, levels) as the pattern's cases times p summed over the cell:
// n a(i) b(j), m a(i), k b(j) and none.
struct Independence {
  std::vector<double> a, b;
  double cases = 0.0;  // every row's
  double G2 = 0.0;     // of the job
};

Independence independence(const TwoWay& t) {
  const std::size_t I = t.n.size(), J = t.n[0].size();
  Independence f;
  double n = 0.0;
  std::vector<double> row(I, 0.0), col(J, 0.0);
  for (std::size_t i = 0; i < I; ++i) {
    for (std::size_t j = 0; j < J; ++j) {
      row[i] += t.n[i][j];
      col[j] += t.n[i][j];
      n += t.n[i][j];
    }
  }
  const double m = total(t.m), k = total(t.k);
  for (std::size_t i = 0; i < I; ++i)
    f.a.push_back((row[i] + (t.m.empty() ? 0 : t.m[i])) / (n + m));
  for (std::size_t j = 0; j < J; ++j)
    f.b.push_back((col[j] + (t.k.empty() ? 0 : t.k[j])) / (n + k));
  f.cases = n + m + k + t.none;
  const auto g = [](double y, double mu) { return y > 0 ? 2 * y * std::log(y / mu) : 0.0; };
  for (std::size_t i = 0; i < I; ++i) {
    for (std::size_t j = 0; j < J; ++j) f.G2 += g(t.n[i][j], n * f.a[i] * f.b[j]);
  }
  for (std::size_t i = 0; i < t.m.size(); ++i) f.G2 += g(t.m[i], m * f.a[i]);
  for (std::size_t j = 0; j < t.k.size(); ++j) f.G2 += g(t.k[j], k * f.b[j]);
  return f;
}

// Independence of two partly classified factors against its closed form:
// one factor missing in some rows (partly.csv), and either or both of two
// visits missing (visits.csv: four patterns, so that a fit that spreads the
// partial counts in the complete cases' proportions, or gives a pattern
// terms in what it classifies, is not independence summed over them).
TEST(Incomplete, PartlyClassifiedIndependenceHasTheClosedFormOfMissingAtRandom) {
  const struct {
    const TwoWay& table;
    const char* model;
    const char* collapse;
    int df;  // observed cells less the model's and the patterns' parameters
  } cases[] = {{kPartly, "A+B", "A,B", 8 - 4 - 1}, {kVisits, "V1+V2", "V1,V2", 16 - 5 - 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table.file);
    const Independence f = independence(c.table);
    const nlohmann::json doc = fitted_document(
        {"--data", c.table.file, "--model", c.model, "--collapse", c.collapse, "--conv", "1e-8"});
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["gof"]["df"], c.df);
    expect_relative(doc["gof"]["G2"].get<double>(), f.G2, 1e-8, "G2");
    const auto& cells = doc["collapsed"]["cells"];
    ASSERT_EQ(cells.size(), f.a.size() * f.b.size());
    for (std::size_t i = 0; i < f.a.size(); ++i) {
      for (std::size_t j = 0; j < f.b.size(); ++j) {
        expect_relative(cells[i * f.b.size() + j].get<double>(), f.cases * f.a[i] * f.b[j], 1e-8,
                        "cell " + std::to_string(i + 1) + "," + std::to_string(j + 1));
      }
    }
  }
}

// B missing in some rows (m(i) cases with A = i): the saturated model's
// fit is p(ij) = n(ij)/n(i+) (n(i+) + m(i))/N, summed over the patterns.
// Its G2 is that of the patterns' shares alone (missing completely at
// random), and G2 of independence less it is the likelihood-ratio test of
// independence under missing at random, 2 (l(saturated) - l(independence)).
TEST(Incomplete, SaturatedFitOfOnePartialPatternHasItsClosedForm) {
  const TwoWay& t = kPartly;
  const double N = 20 + 30 + 5 + 10 + 40 + 12 + 15 + 25, n = N - 40, m = 40;
  const nlohmann::json sat =
      fitted_document({"--data", t.file, "--model", "A*B", "--collapse", "A,B", "--conv", "1e-8"});
  const nlohmann::json indep =
      fitted_document({"--data", t.file, "--model", "A+B", "--conv", "1e-8"});
  ASSERT_TRUE(sat.is_object() && indep.is_object());
  EXPECT_EQ(sat["gof"]["df"], 8 - 6 - 1);
  double G2 = 0.0, l_sat = 0.0, l_indep = 0.0;
  const Independence f = independence(t);
  for (int i = 0; i < 2; ++i) {
    const double row = total(t.n[i]);
    const double p_row = (row + t.m[i]) / N;  // p(i+), saturated and independent alike
    for (int j = 0; j < 3; ++j) {
      const double p = t.n[i][j] / row * p_row;
      expect_relative(sat["collapsed"]["cells"][3 * i + j].get<double>(), N * p, 1e-8,
                      "cell " + std::to_string(3 * i + j + 1));
      G2 += 2 * t.n[i][j] * std::log(t.n[i][j] / (n * p));
      l_sat += t.n[i][j] * std::log(p);
      l_indep += t.n[i][j] * std::log(f.a[i] * f.b[j]);
    }
    G2 += 2 * t.m[i] * std::log(t.m[i] / (m * p_row));
    l_sat += t.m[i] * std::log(p_row);
    l_indep += t.m[i] * std::log(f.a[i]);
  }
  expect_relative(sat["gof"]["G2"].get<double>(), G2, 1e-8, "G2 of A*B");
  const double test = indep["gof"]["G2"].get<double>() - sat["gof"]["G2"].get<double>();
  expect_relative(test, 2 * (l_sat - l_indep), 1e-8, "the test of independence");
  EXPECT_NEAR(test, 7.38, 0.005);
}

// The stored figures of tests/design/reference_mar.R (an EM of its own): G2
// and df of the job, and the fitted table summed over the patterns, for
// either, both or no visit missing, and for three factors with four
// patterns of what is missing, among them models without the interaction
// of the factors a pattern classifies (A*B+B*C, whose pattern A+C is not
// in it).
TEST(Incomplete, PartlyClassifiedFitsAreThoseOfAnIndependentEm) {
  std::ifstream in(kDesignData + "/mar.expect");
  std::map<std::string, std::vector<double>> fit, collapsed;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, table, model;
    words >> kind >> table >> model;
    std::vector<double> values;
    for (double v; words >> v;) values.push_back(v);
    if (kind == "fit") fit[table + " " + model] = values;
    if (kind == "collapsed") collapsed[table + " " + model] = values;
  }
  ASSERT_EQ(fit.size(), 6u);
  for (const auto& [key, figures] : fit) {
    SCOPED_TRACE(key);
    const std::string table = key.substr(0, key.find(' ')), model = key.substr(key.find(' ') + 1);
    const nlohmann::json doc =
        fitted_document({"--data", "tests/design/data/" + table + ".csv", "--model", model,
                         "--collapse", table == "mar" ? "A,B,C" : "V1,V2", "--conv", "1e-8"});
    ASSERT_TRUE(doc.is_object());
    expect_relative(doc["gof"]["G2"].get<double>(), figures[0], 1e-8, "G2");
    EXPECT_EQ(doc["gof"]["df"], static_cast<int>(figures[1]));
    const std::vector<double>& want = collapsed[key];
    ASSERT_EQ(doc["collapsed"]["cells"].size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      expect_relative(doc["collapsed"]["cells"][i].get<double>(), want[i], 1e-8,
                      "collapsed cell " + std::to_string(i + 1));
    }
  }
}

// The report without its comment lines and the lines of the run.
std::string without_comments(const std::string& report) {
  std::istringstream in(mask_report(report));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("!", 0) != 0) out += line + "\n";
  }
  return out;
}

TEST(Incomplete, AboJobFromAMapReportsAsTheHandWrittenOne) {
  const RunResult design =
      run_design({"--map", "examples/abo_map.csv", "--data", "examples/abo.csv", "--model",
                  "same(A1,A2)", "--reference", "A1=O", "--collapse", "A1"},
                 kSource);
  ASSERT_EQ(design.status, 0) << design.err;
  EXPECT_EQ(design.err, "");
  const RunResult written = run_program(TABFIT_BINARY, design.out);
  const RunResult by_hand =
      run_program(TABFIT_BINARY, read_file(kSource + "/examples/abo_genes.tab"));
  ASSERT_EQ(by_hand.status, 0);
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(without_comments(written.out), without_comments(by_hand.out));
  EXPECT_NE(written.out.find("Full Table"), std::string::npos);
}

TEST(Incomplete, Refusals) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/inc_map.csv") << "G1,G2,type\nA,A,A\nA,O,A\nO,A,A\n";
  std::ofstream(dir + "/inc_map2.csv") << "G1,G2,type\nA,A,A\nA,O,A\nO,A,A\nO,O,O\n";
  std::ofstream(dir + "/inc_types.csv") << "type,n\nA,10\nO,5\nB,3\n";
  std::ofstream(dir + "/inc_types2.csv") << "type,n\nA,10\n";
  std::ofstream(dir + "/inc_two.csv") << "A,B,n\na,x,1\na,y,2\nb,x,3\nb,y,4\n";
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--data", "inc_two.csv", "--latent", "X:2", "--model", "X*(A+B)", "--fit", "em"},
       "--fit em: a job with --latent fits by scoring from random start values (--fit score), "
       "which an EM from a flat table cannot replace"},
      {{"--data", "inc_two.csv", "--latent", "X:2", "--model", "A+B"},
       "--latent X: the formula does not use it"},
      {{"--data", "inc_two.csv", "--latent", "A:2", "--model", "A+B"},
       "--latent A: the name of another factor"},
      {{"--data", "inc_two.csv", "--latent", "X", "--model", "A+B"},
       "--latent 'X': expected NAME=LEVEL,LEVEL,... or NAME:COUNT"},
      {{"--map", "inc_map.csv", "--data", "inc_types.csv", "--model", "same(G1,G2)"},
       "--map inc_map.csv: no row for G1=O, G2=O (every combination of the levels needs its "
       "observed category)"},
      {{"--map", "inc_map2.csv", "--data", "inc_types.csv", "--model", "same(G1,G2)"},
       "--map inc_map2.csv: no combination of the levels is seen as type=B, a category of "
       "inc_types.csv"},
      {{"--map", "inc_map2.csv", "--data", "inc_types2.csv", "--model", "same(G1,G2)"},
       "inc_types2.csv: no row for the cell type=O (a count of 0 needs its row too, or give "
       "--absent zero)"},
      {{"--map", "inc_map2.csv", "--data", "inc_two.csv", "--model", "same(G1,G2)"},
       "--map inc_map2.csv: inc_two.csv must have the column type (the map's last) and the counts, "
       "no "
       "other (its factors are A, B)"},
      {{"--map", "inc_map2.csv", "--model", "same(G1,G2)"},
       "--map needs --data, the counts of the categories"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_design(c.args, dir);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, std::string("tabfit-design: ") + c.message + "\n");
  }
  // a missing category counts 0 with --absent zero
  const RunResult r = run_design({"--map", "inc_map2.csv", "--data", "inc_types2.csv", "--model",
                                  "same(G1,G2)", "--absent", "zero"},
                                 dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("data 2\n10  0\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tabfit::testing
