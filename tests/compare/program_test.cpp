// The program as a user meets it: the text table and analysis of deviance,
// the labelled fit of one model, the document's keys, the nested check on
// formulas, bad input (status 2 and one line), a model the engine cannot fit
// (its row names the fault, status 1), tables at and beyond the limits, large
// counts, output that cannot be written, and a shortage of threads or storage.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "compare/options.h"
#include "compare/run.h"
#include "support/sanitized.h"
#include "support/stdout_faults.h"

namespace tabfit::testing {
namespace {

const std::string kHec = "tests/design/data/hec.csv";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(Program, TextTableAndAnalysisOfDeviance) {
  const RunResult r = run_compare({"--data", kHec, "--model", "Hair+Eye+Sex", "--model",
                                   "Hair*Eye+Sex", "--model", "Hair*Sex+Eye"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "tabfit-compare: " + kHec + ", 32 cells, total 592");
  EXPECT_EQ(lines[2].substr(0, 40), "  # model        par rank df       G2   ");
  // model 2's row: G2 19.8566 on 15 df, AIC and BIC as R gives them
  EXPECT_NE(lines[4].find("Hair*Eye+Sex  17   17 15  19.8566   0.1775"), std::string::npos)
      << lines[4];
  EXPECT_NE(lines[4].find("192.7353 217.6528"), std::string::npos) << lines[4];
  EXPECT_EQ(lines[7], "Analysis of deviance (consecutive models)");
  EXPECT_NE(lines[9].find("1 in 2 146.4436   9 4.81e-27"), std::string::npos) << lines[9];
  EXPECT_NE(lines[10].find("2 vs 3 not nested"), std::string::npos) << lines[10];
  // no labelled fit with several models
  EXPECT_EQ(r.out.find("Cells of"), std::string::npos);
}

TEST(Program, OneModelIsALabelledFit) {
  const RunResult r = run_compare({"--data", kHec, "--model", "Hair*Eye"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Analysis of deviance"), std::string::npos);
  EXPECT_NE(
      r.out.find("\nCells of Hair*Eye\n  Hair  Eye   Sex    observed  fitted pearson adjusted"),
      std::string::npos);
  // R: rstandard of the cell Blond, Blue, Male is -3.5068
  EXPECT_NE(r.out.find("  Blond Blue  Male         30 47.0000 -2.4797  -3.5068"),
            std::string::npos);
  bool found = false;
  for (const std::string& line : lines_of(r.out)) {
    if (line.rfind("  Hair=Blond:Eye=Blue ", 0) != 0) continue;
    found = true;
    EXPECT_NE(line.find(" 3.821160 0.467120  8.180  2.83e-16"), std::string::npos) << line;
  }
  EXPECT_TRUE(found);
}

TEST(Program, DocumentKeys) {
  RunResult r;
  const auto doc = compare_json({"--data", kHec, "--model", "Hair+Eye+Sex", "--model",
                                 "Hair*Eye+Sex", "--simulate", "20", "--seed", "3"},
                                &r);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(doc["program"]["name"], "tabfit-compare");
  EXPECT_EQ(doc["data"]["file"], kHec);
  EXPECT_EQ(doc["data"]["cells"], 32);
  EXPECT_EQ(doc["data"]["total"], 592.0);
  ASSERT_EQ(doc["models"].size(), 2u);
  const auto& m = doc["models"][1];
  for (const char* key :
       {"number", "formula", "n_parameters", "rank",     "df",        "df_adjusted", "G2",
        "X2",     "FT",      "G2_p",         "X2_p",     "FT_p",      "loglik",      "AIC",
        "BIC",    "AIC_k",   "AIC_k_counts", "warnings", "simulated", "fit"}) {
    EXPECT_TRUE(m.contains(key)) << key;
  }
  EXPECT_EQ(m["simulated"]["samples"], 20);
  EXPECT_EQ(m["simulated"]["failed"], 0);
  const auto& cell = m["fit"]["cells"][0];
  EXPECT_EQ(cell["levels"].dump(), R"({"Hair":"Black","Eye":"Brown","Sex":"Male"})");
  for (const char* key : {"cell", "observed", "fitted", "pearson", "deviance", "adjusted",
                          "leverage", "ft_deviate"}) {
    EXPECT_TRUE(cell.contains(key)) << key;
  }
  const auto& last = m["fit"]["parameters"][16];
  EXPECT_EQ(last["term"], "Hair:Eye");
  EXPECT_EQ(last["name"], "Hair=Blond:Eye=Green");
  const auto& c = doc["comparisons"][0];
  EXPECT_EQ(c["smaller"], 1);  // numbered from 1, as the text numbers them
  EXPECT_EQ(c["larger"], 2);
  EXPECT_TRUE(c["nested"].get<bool>());
  EXPECT_EQ(c["ddf"], 9);
  EXPECT_TRUE(c["simulated_p"].is_number());
}

// The parts of a fit that tabfit's document shares: a lin() parameter with
// the scores given for its factor, every factor with its levels and
// reference level (--reference; under effect coding the last), the
// covariance named by the parameters and symmetric, its diagonal the
// squared standard errors, and what AIC's k counts.
TEST(Program, TheSharedPartsOfAFit) {
  RunResult r;
  const auto doc = compare_json({"--data", kHec, "--model", "Hair+Eye+lin(Hair):lin(Eye)",
                                 "--scores", "Hair=1,2,4,8", "--reference", "Eye=Blue"},
                                &r);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto& f = doc["models"][0]["fit"];
  const auto& lin = f["parameters"][f["n_parameters"].get<int>() - 1];
  EXPECT_EQ(lin["name"], "lin(Hair):lin(Eye)");
  EXPECT_TRUE(lin["levels"].empty());
  EXPECT_EQ(lin["scores"].dump(), R"({"Hair":{"Black":1.0,"Brown":2.0,"Red":4.0,"Blond":8.0},)"
                                  R"("Eye":{"Brown":1.0,"Blue":2.0,"Hazel":3.0,"Green":4.0}})");
  EXPECT_EQ(f["factors"].dump(),
            R"([{"name":"Hair","levels":["Black","Brown","Red","Blond"],"reference":"Black",)"
            R"("latent":false,"scores":[1.0,2.0,4.0,8.0]},)"
            R"({"name":"Eye","levels":["Brown","Blue","Hazel","Green"],"reference":"Blue",)"
            R"("latent":false,"scores":[1.0,2.0,3.0,4.0]},)"
            R"({"name":"Sex","levels":["Male","Female"],"reference":"Male",)"
            R"("latent":false,"scores":[1.0,2.0]}])");
  const int n = f["n_parameters"];
  ASSERT_EQ(f["parameters"].size(), static_cast<std::size_t>(n));
  ASSERT_EQ(f["covariance"]["parameters"].size(), static_cast<std::size_t>(n));
  ASSERT_EQ(f["covariance"]["matrix"].size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto& p = f["parameters"][i];
    EXPECT_EQ(p["number"], i + 1);
    EXPECT_EQ(f["covariance"]["parameters"][i], p["name"]);
    const double se = p["se"];
    EXPECT_NEAR(f["covariance"]["matrix"][i][i].get<double>(), se * se, 1e-15 * se * se);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(f["covariance"]["matrix"][i][k], f["covariance"]["matrix"][k][i]);
    }
  }
  const auto& m = doc["models"][0];
  EXPECT_EQ(m["AIC_k"], n);
  EXPECT_NEAR(m["AIC"].get<double>(), -2 * m["loglik"].get<double>() + 2 * n, 1e-9);
  EXPECT_NE(m["AIC_k_counts"].get<std::string>().find("columns"), std::string::npos);

  const auto effect = compare_json({"--data", kHec, "--model", "Hair+Eye", "--coding", "effect"});
  EXPECT_EQ(effect["models"][0]["fit"]["factors"][0]["reference"], "Blond");
}

// Consecutive formulas whose nesting only the column spaces tell: written
// larger first, with another coding of the same terms, or not nested at all.
TEST(Program, NestedCheckOnFormulas) {
  const auto doc = compare_json({"--data", kHec, "--model", "Hair*Eye + Sex", "--model",
                                 "Hair + Eye + Sex", "--model", "Sex + Eye + Hair", "--model",
                                 "Hair*Sex + Eye", "--model", "Hair:Sex + Hair + Sex + Eye*Hair"});
  const auto& c = doc["comparisons"];
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0]["smaller"], 2);  // the larger given first
  EXPECT_EQ(c[0]["larger"], 1);
  EXPECT_TRUE(c[0]["nested"].get<bool>());
  EXPECT_TRUE(c[1]["nested"].get<bool>());  // the same space: 0 df
  EXPECT_EQ(c[1]["ddf"], 0);
  EXPECT_EQ(c[1]["p"], 1.0);
  EXPECT_TRUE(c[2]["nested"].get<bool>());
  EXPECT_TRUE(c[3]["nested"].get<bool>());
  const auto not_nested =
      compare_json({"--data", kHec, "--model", "Hair*Eye + Sex", "--model", "Hair*Sex + Eye"});
  EXPECT_FALSE(not_nested["comparisons"][0]["nested"].get<bool>());
  EXPECT_TRUE(not_nested["comparisons"][0]["dG2"].is_null());
}

TEST(Program, BadInputIsOneLineAndStatus2) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--model", "Hair"},
       "tabfit-compare: --data FILE is needed: the models are fitted to its counts\n"},
      {{"--data", kHec}, "tabfit-compare: --model is required; see --help\n"},
      // an unknown option named as in every command, with the nearest known one, its value
      // not taken for a stray argument, and before a missing option that it may misspell
      {{"--data", kHec, "--model", "Hair", "--weights", "w"},
       "tabfit-compare: unknown option --weights; see --help\n"},
      {{"--data", kHec, "--modle", "Hair"},
       "tabfit-compare: unknown option --modle (did you mean --model?); see --help\n"},
      {{"--data", kHec, "--model", "Hair", "--thread=2"},
       "tabfit-compare: unknown option --thread (did you mean --threads?); see --help\n"},
      {{"--data", kHec, "--model", "Hair", "-x"},
       "tabfit-compare: unknown option -x; see --help\n"},
      // a word after a repeatable option's value is no second value of it
      {{"--data", kHec, "--model", "Hair", "Eye"},
       "tabfit-compare: unexpected argument 'Eye'; see --help\n"},
      {{"--data", kHec, "--model", "Hair", "--model", "Hair+Eye", "--test", "1,2", "2,1"},
       "tabfit-compare: unexpected argument '2,1'; see --help\n"},
      {{"--data", kHec, "--factor", "Hair:2", "Eye:2", "--model", "Hair"},
       "tabfit-compare: unexpected argument 'Eye:2'; see --help\n"},
      {{"--data", kHec, "--model", "Hair", "--\x1b[2J"},
       "tabfit-compare: unknown option '--\\x1b[2J'; see --help\n"},
      {{"--data", kHec, "--model", "Hair", "--coding", "dumy"},
       "tabfit-compare: --coding 'dumy': expected treatment (or dummy) or sum (or effect)\n"},
      {{"--data", kHec, "--model", "Hair", "--model", "Hair*Colour"},
       "tabfit-compare: --model 2 (Hair*Colour): "},
      // the formula as typed is part of the line: its control bytes as \xNN too
      {{"--data", kHec, "--model", "Hair", "--model", "Hair+\x1b[2J"},
       "tabfit-compare: --model 2 (Hair+\\x1b[2J): "},
      {{"--data", "no-such.csv", "--model", "Hair"}, "tabfit-compare: cannot read no-such.csv"},
      {{"--data", kHec, "--model", "Hair", "--plot-model", "1"}, "tabfit-compare: --plot-model"},
      {{"--data", kHec, "--model", "Hair", "--plot-values"}, "tabfit-compare: --plot-values"},
      {{"--data", kHec, "--model", "Hair", "--plot", "x.svg", "--plot-model", "2"},
       "tabfit-compare: --plot-model 2: there are only 1 models\n"},
      {{"--data", "tests/compare/data/fractional.csv", "--model", "A+B", "--simulate", "5"},
       "tabfit-compare: --simulate needs whole-number counts"},
      // numbers read as tabfit-design reads them: decimal digits, the whole word
      {{"--data", kHec, "--model", "Hair", "--simulate", "0x10"},
       "tabfit-compare: --simulate '0x10': expected a whole number from 1 to 1000000\n"},
      {{"--data", kHec, "--model", "Hair", "--simulate", "1e3"},
       "tabfit-compare: --simulate '1e3': expected a whole number from 1 to 1000000\n"},
      {{"--data", kHec, "--model", "Hair", "--simulate", "5", "--seed", "12ab"},
       "tabfit-compare: --seed '12ab': expected a whole number from 1 to 2147483647\n"},
      {{"--data", kHec, "--model", "Hair", "--simulate", "5", "--threads", "0"},
       "tabfit-compare: --threads '0': expected a whole number from 1 to 1024\n"},
  };
  std::vector<std::string> many{"--data", kHec};
  for (int k = 0; k <= compare::kMaxModels; ++k) many.insert(many.end(), {"--model", "Hair"});
  const RunResult too_many = run_compare(many);
  EXPECT_EQ(too_many.status, 2);
  EXPECT_EQ(too_many.err,
            "tabfit-compare: --model is given 1001 times: at most 1000 models are "
            "compared in one run\n");
  for (const auto& c : cases) {
    const RunResult r = run_compare(c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Counts of millions print as read, and the cell of count 1 that
// independence fits at 1.3e-6 counts in G2: 26.2831, the closed form's
// (2 sum y log(y / mu), mu = row x column / total).
TEST(Program, LargeCountsPrintWholeAndCount) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string csv =
      dir.write("large.csv", "A,B,n\na1,b1,3000000\na1,b2,1\na2,b1,1\na2,b2,1\n");
  const RunResult r = run_compare({"--data", csv, "--model", "A+B"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(", 4 cells, total 3000003\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  a1 b1  3000000 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 26.2831 "), std::string::npos) << r.out;
}

// An analysis or help text that cannot be written: status 3 and the reason,
// as the other two commands say it.
TEST(Program, WriteErrorsAreStatusThreeWithTheReason) {
  const std::vector<std::string> run = {"--data", "tests/compare/data/sparse2x2.csv", "--model",
                                        "A+B"};
  const auto full = stdout_to_full_disk;
  const auto closed = stdout_closed;
  const auto broken_pipe = stdout_to_broken_pipe;
  struct WriteCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> prepare;
    std::string err;
  } cases[] = {
      {"/dev/full", run, full,
       "tabfit-compare: cannot write the analysis on standard output: No space left on device\n"},
      {"closed", run, closed,
       "tabfit-compare: cannot write the analysis on standard output: Bad file descriptor\n"},
      {"a broken pipe", run, broken_pipe,
       "tabfit-compare: cannot write the analysis on standard output: Broken pipe\n"},
      {"--help to /dev/full",
       {"--help"},
       full,
       "tabfit-compare: cannot write the help on standard output: No space left on device\n"},
      {"--version to /dev/full",
       {"--version"},
       full,
       "tabfit-compare: cannot write the version on standard output: No space left on device\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_compare(c.args, c.prepare);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, c.err);
  }
  // a plot that cannot be written ends the run before the fits, nothing on
  // standard output; a run that ends in a mistake leaves no plot file made
  std::vector<std::string> plot = run;
  plot.insert(plot.end(), {"--plot", "no-such-dir/x.svg"});
  const RunResult r = run_compare(plot);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "tabfit-compare: cannot write the plot 'no-such-dir/x.svg': No such file or directory\n");
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string svg = dir.file("x.svg");
  std::vector<std::string> bad = run;
  bad.insert(bad.end(), {"--model", "A+Q", "--plot", svg});
  EXPECT_EQ(run_compare(bad).status, 2);
  EXPECT_NE(access(svg.c_str(), F_OK), 0);
}

// The plot's file: the model --plot-model names shades it, and --plot-values
// writes residuals in it (the mosaic's own tests check what they are).
TEST(Program, PlotFileHasTheModelAndItsValues) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string svg = dir.file("x.svg");
  const auto plotted = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--data",  kHec,           "--model", "Hair+Eye+Sex",
                                     "--model", "Hair*Eye+Sex", "--plot",  svg};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = run_compare(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(svg);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string last = plotted({}), first = plotted({"--plot-model", "1", "--plot-values"});
  EXPECT_NE(last.find("residuals of Hair*Eye+Sex"), std::string::npos);
  EXPECT_EQ(last.find("class=\"value\""), std::string::npos);
  EXPECT_NE(first.find("residuals of Hair+Eye+Sex"), std::string::npos);
  EXPECT_NE(first.find("class=\"value\""), std::string::npos);
}

// Short of address space, with more threads asked for than it can start:
// never an abort. A run ends in status 0 with the figures of one thread (a
// thread that cannot be started leaves its tables to the others), or, when
// the storage of the table, a fit or a refit cannot be had, in status 2 with
// one line that says so; a refit short of storage is never a failed refit.
TEST(Program, ShortOfThreadsOrStorageNeverAborts) {
#ifdef TABFIT_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers need more address space than the cases allow";
#endif
  // a complete table, and models over a latent factor refitted from starts
  const std::vector<std::string> runs[] = {
      {"--data", "tests/compare/data/zeromargin.csv", "--model", "A*B + A*C + B*C", "--simulate",
       "40", "--seed", "4", "--format=json", "--threads"},
      {"--data", "examples/rolecon.csv", "--latent", "X:2", "--model", "A+B+C+D", "--model",
       "X*(A+B+C+D)", "--simulate", "30", "--starts", "3", "--seed", "4", "--format=json",
       "--threads"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[1]);
    std::vector<std::string> one = args;
    one.push_back("1");
    const RunResult reference = run_compare(one);
    ASSERT_EQ(reference.status, 0) << reference.err;
    keep_document(reference.out);
    std::vector<std::string> many = args;
    many.push_back("64");
    int whole = 0;
    for (const rlim_t mb : {24, 32, 48, 64, 96, 128, 192, 256, 400}) {
      SCOPED_TRACE(std::to_string(mb) + " MB");
      const RunResult r = run_compare(many, [mb] {
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = mb << 20;
        setrlimit(RLIMIT_AS, &lim);
      });
      ASSERT_TRUE(r.status == 0 || r.status == 2) << r.status << " " << r.err;
      if (r.status == 0) {
        ++whole;
        EXPECT_EQ(r.out, reference.out);
        EXPECT_EQ(r.err, reference.err);
      } else {
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("cannot be had"), std::string::npos) << r.err;
      }
    }
    EXPECT_GT(whole, 0);
  }
}

// A table of 21 x 30 x 33 = 20790 cells, above a job script's 20000, fits;
// one of 2049 x 2049 cells, above tabfit-compare's 4194304 (2^22), is
// refused as soon as the row that shows it is read (2049 x 2048 already is).
TEST(Program, TablesAtAndBeyondTheLimits) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string csv = dir.file("big.csv");
  {
    std::ofstream out(csv);
    out << "A,B,C,n\n";
    for (int a = 1; a <= 21; ++a) {
      for (int b = 1; b <= 30; ++b) {
        for (int c = 1; c <= 33; ++c) out << a << ',' << b << ',' << c << ",3\n";
      }
    }
  }
  RunResult r = run_compare({"--data", csv, "--model", "A+B+C", "--format=json"});
  EXPECT_EQ(r.status, 0) << r.err;
  keep_document(r.out);
  // 1 + 20 + 29 + 32 parameters; equal counts are fitted exactly
  EXPECT_NE(r.out.find("\"df\": 20708"), std::string::npos);
  const std::string wide = dir.file("wide.csv");
  {
    std::ofstream out(wide);
    out << "A,B,n\n";
    for (int a = 1; a <= 2049; ++a) out << a << ',' << a << ",1\n";
  }
  r = run_compare({"--data", wide, "--model", "A+B"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tabfit-compare: " + wide +
                       " line 2050: the table has more than 4194304 cells (2049 x 2048); "
                       "tabfit-compare takes at most 4194304\n");
  EXPECT_EQ(r.out, "");
}

// A table of more than one block of cells: the same document on 1, 2 and 7
// threads, to the last digit.
TEST(Program, SameDocumentWhateverTheThreads) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string csv = dir.file("blocks.csv");
  {
    std::ofstream out(csv);
    out << "A,B,C,n\n";
    unsigned s = 7;
    for (int a = 1; a <= 16; ++a) {
      for (int b = 1; b <= 16; ++b) {
        for (int c = 1; c <= 40; ++c) {
          s = s * 1103515245u + 12345u;
          out << a << ',' << b << ',' << c << ',' << (s >> 16) % 30 << '\n';
        }
      }
    }
  }
  std::vector<std::string> documents;
  for (const char* threads : {"1", "2", "7"}) {
    const RunResult r = run_compare({"--data", csv, "--model", "A+B+C", "--model", "A*B+C",
                                     "--format=json", "--threads", threads});
    EXPECT_EQ(r.status, 0) << r.err;
    documents.push_back(r.out);
  }
  EXPECT_GT(documents[0].size(), 1000000u);
  keep_document(documents[0]);
  EXPECT_EQ(documents[0], documents[1]);
  EXPECT_EQ(documents[0], documents[2]);
}

TEST(Program, ModelNotFittedIsStatus1) {
  const RunResult r =
      run_compare({"--data", "tests/compare/data/allzero.csv", "--model", "A+B", "--model", "A*B"});
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3],
            "  1 A+B     3 not fitted: fit failed: the information matrix could not be "
            "inverted; try fit em (fault 3)");
  EXPECT_EQ(lines[4].substr(0, 22), "  2 A*B     4 not fitt");
  EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("tabfit-compare: model 1 (A+B): fit failed:", 0), 0u) << r.err;
}

}  // namespace
}  // namespace tabfit::testing
