// Incomplete tables written by tabfit-design and fitted by tabfit: a latent
// class model against its published fit, partly classified counts against
// the closed form of the saturated model under missing at random, and the
// ABO job written from a map against the hand-written example's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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

// p(ij) = n(ij)/n(i+) (n(i+) + m(i))/N: the fitted table summed over the
// patterns, for a table whose rows of A=a1 and A=a2 have cases with B
// missing (m(1) = 15, m(2) = 25).
TEST(Incomplete, PartlyClassifiedCountsGiveTheClosedFormUnderMissingAtRandom) {
  const double n[2][3] = {{20, 30, 5}, {10, 40, 12}};
  const double m[2] = {15, 25};
  const double total = 20 + 30 + 5 + 10 + 40 + 12 + 15 + 25;
  std::map<std::string, std::string> fig =
      fitted({"--data", "tests/design/data/partly.csv", "--model", "A*B", "--collapse", "A,B"});
  EXPECT_EQ(fig["df"], "0");
  for (int i = 0; i < 2; ++i) {
    const double row = n[i][0] + n[i][1] + n[i][2];
    for (int j = 0; j < 3; ++j) {
      const std::string key = "collapsed " + std::to_string(3 * i + j + 1);
      ASSERT_EQ(fig.count(key), 1u);
      EXPECT_NEAR(number(fig[key]), total * n[i][j] / row * (row + m[i]) / total,
                  half_unit(fig[key]) * (1 + 1e-6))
          << key;
    }
  }
  // independence: 6 + 2 observed cells, 1 + 1 + 2 + 2 parameters
  fig = fitted({"--data", "tests/design/data/partly.csv", "--model", "A+B"});
  EXPECT_EQ(fig["df"], "2");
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
