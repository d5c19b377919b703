// Compact scripts: a job of more than 100 cells has its runs of equal values
// written as repeat counts n*v, one design row to a line still. tabfit reads
// such a script as the same job as the script with every run written out;
// jobs of up to 100 cells are written plainly; a large job stays small.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "design/run.h"
#include "design/statements.h"

namespace tabfit::testing {
namespace {

TEST(Compact, RunsOfFourOrMoreBecomeRepeatCounts) {
  using V = std::vector<std::string>;
  const struct {
    V values;
    bool compact;
    const char* line;
  } cases[] = {
      {{"1", "0", "0", "0", "0"}, true, "1 4*0"},                       // a run at the end
      {{"0", "0", "0", "0", "1", "0", "0", "0"}, true, "4*0 1 0 0 0"},  // three stay
      {{"2.5", "2.5", "2.5", "2.5", "2.5", "12"}, true, "5*2.5 12"},    // decimals
      {{"-1", "-1", "-1", "-1", "0"}, true, "4*-1 0"},
      {{"7", "7", "7", "7"}, true, "4*7"},                   // the whole line
      {{"1", "0", "0", "0", "0"}, false, " 1  0  0  0  0"},  // plain: aligned
      {{"3", "10", "3"}, false, " 3 10  3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(design::value_line(c.values, 2, c.compact), c.line) << c.line;
  }
}

// "4*0" as "0 0 0 0": every repeat count of the values written out, with the
// comment lines as they are.
std::string expanded(const std::string& script) {
  std::istringstream in(script);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("!", 0) != 0) {
      std::istringstream words(line);
      std::string l;
      for (std::string w; words >> w;) {
        const std::size_t star = w.find('*');
        const int n = star == std::string::npos ? 1 : std::stoi(w.substr(0, star));
        for (int k = 0; k < n; ++k) l += (l.empty() ? "" : " ") + w.substr(star + 1);
      }
      line = l;
    }
    out += line + '\n';
  }
  return out;
}

// The report without its run date and timing line.
std::string undated(const std::string& report) {
  std::istringstream in(report);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| Job run:", 0) != 0 && line.rfind("This job took", 0) != 0) {
      out += line + '\n';
    }
  }
  return out;
}

std::size_t repeats(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find('*'); at != std::string::npos; at = text.find('*', at + 1)) ++n;
  return n;
}

// A 5 x 5 x 6 table (150 cells) with a block of zero counts, counts with
// decimals that repeat, the full table and a collapse over the first factor:
// every list of the script has runs.
TEST(Compact, ReadBackAsTheJobWithEveryRunWrittenOut) {
  const std::string dir = own_dir("design-compact");
  std::ofstream csv(dir + "/compact.csv");
  csv << "A,B,C,n\n";
  for (int a = 0; a < 5; ++a) {
    for (int b = 0; b < 5; ++b) {
      for (int c = 0; c < 6; ++c) {
        const int i = (a * 5 + b) * 6 + c;
        csv << "a" << a << ",b" << b << ",c" << c << ","
            << (b == 2 && c >= 2 ? "0"
                : a == 3         ? "2.5"
                                 : std::to_string(1 + i % 7))
            << "\n";
      }
    }
  }
  csv.close();
  const RunResult r = run_design({"--data", "compact.csv", "--model", "A*B + C", "--output", "full",
                                  "--collapse", "A", "--fit", "score"},
                                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string values = r.out.substr(r.out.find("\nmodel 150 30\n"));
  const std::size_t labels = values.find("\nlabels\n");
  const std::size_t data = values.find("\ndata 150\n");
  const std::size_t cells = values.find("\ncells 150\n");
  const std::size_t collapse = values.find("\ncollapse 150\n");
  ASSERT_NE(collapse, std::string::npos) << r.out;
  const std::string design = values.substr(1, labels);
  EXPECT_EQ(std::count(design.begin(), design.end(), '\n'), 151);  // a row to a line
  EXPECT_NE(design.find("\n1 29*0\n"), std::string::npos);         // a run at a row's end
  EXPECT_NE(values.find("\n1 2 4*0\n"), std::string::npos);        // a run of zero counts
  EXPECT_NE(values.find("\n6*2.5\n"), std::string::npos);          // of decimals
  EXPECT_EQ(repeats(values.substr(cells, collapse - cells)), 0u);  // 1 to 150 has no runs
  EXPECT_NE(values.find("\n24*1\n6*1 18*2\n"), std::string::npos);
  EXPECT_GT(repeats(values.substr(data, cells - data)), 0u);

  const std::string plain = expanded(r.out);
  ASSERT_EQ(repeats(plain.substr(plain.find("\nmodel "))), 0u);
  const RunResult fit = run_program(TABFIT_BINARY, r.out);
  const RunResult fit_plain = run_program(TABFIT_BINARY, plain);
  EXPECT_EQ(fit.status, 0) << fit.err;
  EXPECT_EQ(fit.err, "");
  EXPECT_NE(fit.out.find("Gibbs Chi-square"), std::string::npos);
  EXPECT_EQ(undated(fit.out), undated(fit_plain.out));
  const auto json = [&](const std::string& script) {
    return run_in_child(script, [] {
      execl(TABFIT_BINARY, TABFIT_BINARY, "--format=json", static_cast<char*>(nullptr));
      return 127;
    });
  };
  const RunResult doc = json(r.out);
  EXPECT_EQ(doc.status, 0);
  EXPECT_NE(doc.out.find("\"cells_complete\": 150"), std::string::npos);
  EXPECT_EQ(doc.out, json(plain).out);
}

TEST(Compact, UpToAHundredCellsPlainBeyondCompactAndSmall) {
  const std::string dir = own_dir("design-compact-sizes");
  // 100 cells: written as always, each value right-aligned, no repeat counts
  RunResult r = run_design({"--factor", "A:10", "--factor", "B:10", "--model", "A + B"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(repeats(r.out.substr(r.out.find("\nmodel 100 19\n"))), 0u);
  EXPECT_NE(r.out.find("\n 1  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"),
            std::string::npos);
  // 101 cells: compact
  r = run_design({"--factor", "A:101", "--model", "A"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nmodel 101 101\n1 100*0\n1 1 99*0\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n1 99*0 1\n"), std::string::npos);
  // All two-way terms of a 7 x 7 x 7 x 7 table, 2401 cells and 241
  // parameters: its design alone takes 1.7 MB written plainly.
  r = run_design({"--factor", "A:7", "--factor", "B:7", "--factor", "C:7", "--factor", "D:7",
                  "--model", "A*B + A*C + A*D + B*C + B*D + C*D"},
                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.out.find("\nmodel 2401 241\n"), std::string::npos);
  EXPECT_LT(r.out.size(), 250000u);
}

}  // namespace
}  // namespace tabfit::testing
