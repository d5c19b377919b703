// Hostile and careless input, end to end: the program (clock frozen) on each
// script under a CPU-time limit. Every case must end by itself with the exit
// status, report lines and standard error given here; in the sanitizer build a
// report of the sanitizers would show on standard error and fail the case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/sanitized.h"

namespace tabfit::testing {
namespace {

// CPU seconds a run may take before it counts as hung (SIGXCPU, status 152).
constexpr rlim_t kCpuLimit = 60;
constexpr int kHung = 128 + SIGXCPU;

double cpu_seconds_used() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// run_program under a CPU limit, which the child inherits (its own count starts
// at 0; the limit on this process is raised by what it has used already).
RunResult run_limited(const std::string& script) {
  rlimit saved{};
  getrlimit(RLIMIT_CPU, &saved);
  rlimit lim = saved;
  const rlim_t want = kCpuLimit + static_cast<rlim_t>(cpu_seconds_used()) + 1;
  lim.rlim_cur = saved.rlim_max == RLIM_INFINITY ? want : std::min(want, saved.rlim_max);
  setrlimit(RLIMIT_CPU, &lim);
  RunResult r = run_program(TABFIT_FIXED_CLOCK_BINARY, script);
  setrlimit(RLIMIT_CPU, &saved);
  return r;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// n values "v" on one line.
std::string values(int n, const std::string& v) { return repeat(v + " ", n) + "\n"; }

// A small job whose fit is known: two cells 3 and 4 under an intercept alone,
// fitted 3.5 each; F-T deviates sqrt(3) + 2 - sqrt(15) = -.14 and
// 2 + sqrt(5) - sqrt(15) = .36; G2 = 2(3 ln(3/3.5) + 4 ln(4/3.5)) = .14.
const std::string kModel = "model 2 1\n1\n1\n";
const std::string kJob = kModel + "data 2\n3 4\n";
const char* const kRow1 = " [ 1]      3.00     3.50         -.14";
const char* const kRow2 = " [ 2]      4.00     3.50          .36";
const char* const kTiming = "This job took     0 seconds";
const char* const kMissing = " Missing matrix in input statement: cannot continue";
const char* const kOutOfRange = "  ERROR: Value out of range in input ";
const char* const kSyntax = "  ERROR: Syntax error in input ";

struct Case {
  const char* name;
  std::string script;
  int status;
  std::vector<std::string> lines;  // whole lines of the report, in this order
  std::string last;                // the report's last line
  std::string err;                 // standard error, exactly
};

void check(const Case& c) {
  SCOPED_TRACE(c.name);
  RunResult r = run_limited(c.script);
  ASSERT_NE(r.status, kHung) << "no end within " << kCpuLimit << " s of CPU time";
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  const std::vector<std::string> got = lines_of(r.out);
  std::size_t at = 0;
  for (const std::string& want : c.lines) {
    while (at < got.size() && got[at] != want) ++at;
    EXPECT_LT(at, got.size()) << "line not in the report (in order): [" << want << "]\n" << r.out;
    if (at == got.size()) return;
    ++at;
  }
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), c.last) << r.out;
}

// The second record of a refusal ("<-- what") or of a syntax error ("<--").
std::string problem(const std::string& word, const std::string& what) {
  std::string w = word;
  w.resize(10, ' ');
  return "  Problem is -->" + w + "<--" + (what.empty() ? "" : " " + what);
}

TEST(Hostile, TextThatIsNotAScript) {
  const std::string long_line = "model 2 1" + std::string(60, ' ') + std::string(100, 'x');
  const Case cases[] = {
      {"empty input",
       "",
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has neither a model nor a data statement\n"},
      {"blank lines only",
       "\n   \n\n",
       1,
       {std::string(80, ' '), kMissing},
       kTiming,
       "tabfit: missing matrix: the script has neither a model nor a data statement\n"},
      // Columns beyond 128 are not read, beyond 80 not echoed, beyond 72 no word.
      {"statement line of 169 characters",
       long_line + "\n1\n1\ndata 2\n3 4\n",
       0,
       {long_line.substr(0, 80), kRow1, kRow2},
       kTiming,
       ""},
      // A list-directed record is read whole, however long.
      {"value line of 203 characters",
       kModel + "data 2\n3" + std::string(200, ' ') + " 4\n",
       0,
       {"      3.", "      4.", kRow1, kRow2},
       kTiming,
       ""},
      // A tab is part of a word: "model\t2\t1" has no counts, reads no values but
      // takes one line, and the next line "1" is no statement.
      {"tabs between words", "model\t2\t1\n1\n1\ndata\t2\n3\t4\n", 0, {kRow1, kRow2}, kTiming, ""},
      {"NUL inside a keyword",
       kModel + std::string("da\0ta 2\n3 4\n", 12),
       0,
       {kRow1, kRow2},
       kTiming,
       ""},
      {"NUL inside a value",
       kModel + std::string("data 2\n3 \0\n", 11),
       2,
       {"data 2" + std::string(74, ' ')},
       "data 2" + std::string(74, ' '),
       "tabfit: line 5: data statement: expected 2 numbers; value 2, '\\x00', is not a number\n"},
      {"binary garbage (a PNG header)",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20),
       1,
       {kSyntax},
       problem("\x89PNG", ""),
       "tabfit: line 1: syntax error: '\\x89PNG' is not a statement\n"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hostile, WindowsLineEndsReadLikePlainOnes) {
  const std::string plain = kJob + "output print=1\nfit em\n";
  std::string crlf;
  for (char ch : plain) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  RunResult a = run_limited(plain);
  RunResult b = run_limited(crlf);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.err, "");
  EXPECT_EQ(mask_report(b.out), mask_report(a.out));
}

// Random bytes, and random lines of keywords and numbers: whatever they say,
// the run ends with status 0, 1 or 2; 1 and 2 come with one line on standard
// error, 0 with warnings at most.
TEST(Hostile, RandomInputEndsCleanly) {
  const char* const tokens[] = {
      "model",  "data",      "cells", "select", "collapse", "start", "labels", "au", "conv",
      "fit em", "fit score", "boot",  "prop",   "or",       ":",     "0",      "1",  "2",
      "3",      "-1",        "100",   "101",    "1e300",    "0.5",   "1e999",  "\t", "\r",
      ",",      "/",         "3*",    "\n",     "\n",       "\n",    "\n"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int k = 0; k < 40; ++k) {
    std::string script;
    if (k % 2 == 0) {
      for (int i = 0; i < 400; ++i) script += static_cast<char>(next() & 0xff);
    } else {
      for (int i = 0; i < 120; ++i) {
        script += tokens[next() % (sizeof tokens / sizeof tokens[0])];
        script += ' ';
      }
    }
    SCOPED_TRACE(k);
    RunResult r = run_limited(script);
    ASSERT_TRUE(r.status >= 0 && r.status <= 2) << "status " << r.status << "\n" << r.err;
    if (r.status == 0) {
      for (const std::string& line : lines_of(r.err)) {
        EXPECT_EQ(line.rfind("tabfit: warning: ", 0), 0u) << r.err;
      }
    } else {
      EXPECT_EQ(r.err.rfind("tabfit: ", 0), 0u) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
  }
}

TEST(Hostile, InputEndingInsideAStatement) {
  const std::string labels_model = "model 1 3\n1 1 1\nlabels\n";
  const Case cases[] = {
      {"model",
       "model 2 2\n1 2\n1",
       2,
       {},
       "model 2 2" + std::string(71, ' '),
       "tabfit: line 1: model statement: expected 4 values, input ended after 3\n"},
      {"data",
       kModel + "data 3\n1 2\n",
       2,
       {},
       "data 3" + std::string(74, ' '),
       "tabfit: line 4: data statement: expected 3 values, input ended after 2\n"},
      {"start",
       "model 1 3\n1 1 1\nstart\n1",
       2,
       {},
       "start" + std::string(75, ' '),
       "tabfit: line 3: start statement: expected 3 values, input ended after 1\n"},
      {"select",
       "select 3\n1 2\n",
       2,
       {},
       "select 3" + std::string(72, ' '),
       "tabfit: line 1: select statement: expected 3 values, input ended after 2\n"},
      {"collapse",
       "collapse 3\n1\n",
       2,
       {},
       "collapse 3" + std::string(70, ' '),
       "tabfit: line 1: collapse statement: expected 3 values, input ended after 1\n"},
      {"cells",
       "cells 4\n1 2 3\n",
       2,
       {},
       "cells 4" + std::string(73, ' '),
       "tabfit: line 1: cells statement: expected 4 values, input ended after 3\n"},
      {"labels, no label line",
       labels_model,
       2,
       {},
       "labels" + std::string(74, ' '),
       "tabfit: line 3: labels statement: expected a label line, input ended\n"},
      {"labels continuation",
       labels_model + "a b :\n",
       2,
       {},
       "a b :" + std::string(75, ' '),
       "tabfit: line 3: labels statement: expected a label line, input ended\n"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hostile, NumbersOfEveryShape) {
  const std::string data1 = "data 2" + std::string(74, ' ');
  const Case cases[] = {
      // -0 reads as 0 and 1.5e-400 underflows to 0: counts 0 0 3, fitted 1 each,
      // G2 = 2 * 3 ln 3 = 6.59, F-T deviate of a 0 against 1: 1 - sqrt(5) = -1.24.
      {"-0 and 1.5e-400",
       "model 3 1\n1\n1\n1\ndata 3\n-0 1.5e-400 3\n",
       0,
       {"      0.", "      0.", "      3.", "   Gibbs Chi-square =    6.59 P= .04",
        " [ 1]       .00     1.00        -1.24", " [ 3]      3.00     1.00         1.50"},
       kTiming,
       ""},
      // A repeat count: 3*1 is three ones, 3*2.0 three twos; fitted 2 each,
      // deviates sqrt(2) + sqrt(3) - 3 = .15.
      {"repeat counts",
       "model 3 1\n3*1\ndata 3\n3*2.0\n",
       0,
       {" 1.0", " 1.0", " 1.0", " [ 3]      2.00     2.00          .15"},
       kTiming,
       ""},
      {"1e999 in data",
       kModel + "data 2\n1e999 4\n",
       1,
       {"     inf", kOutOfRange},
       problem("data", "count of cell 1, must be a finite number"),
       "tabfit: line 4: data statement: count of cell 1: must be a finite number\n"},
      {"1e999 in the design",
       "model 2 2\n1 2\n1 1e999\n",
       1,
       {" 1.0  inf", kOutOfRange},
       problem("model", "row 2 column 2, must be a finite number"),
       "tabfit: line 1: model statement: row 2 column 2: must be a finite number\n"},
      {"1e999 as a start value",
       "model 1 2\n1 1\nstart\n1 1e999\n",
       1,
       {kOutOfRange},
       problem("start", "value 2, must be a finite number"),
       "tabfit: line 3: start statement: value 2: must be a finite number\n"},
      {"1e999 as criterion",
       "conv 1e999\n",
       1,
       {kOutOfRange},
       problem("conv", "criterion 1e999, must be a finite number"),
       "tabfit: line 1: conv statement: criterion 1e999: must be a finite number\n"},
      {"1e39 as au constant (infinite in single precision)",
       kJob + "au 1e39\n",
       1,
       {kOutOfRange},
       problem("au", "constant 1e39, too large"),
       "tabfit: line 6: au statement: constant 1e39: too large\n"},
      {"letters for a value",
       kModel + "data 2\n3 four\n",
       2,
       {},
       data1,
       "tabfit: line 5: data statement: expected 2 numbers; value 2, 'four', is not a number\n"},
      {"letters for a count",
       "data two\n",
       2,
       {},
       "data two" + std::string(72, ' '),
       "tabfit: line 1: data statement: word 2 'two' is not an integer\n"},
      {"a real for a count",
       "data 2.5\n",
       2,
       {},
       "data 2.5" + std::string(72, ' '),
       "tabfit: line 1: data statement: word 2 '2.5' is not an integer\n"},
      // A byte above 127 ends a number like any other stray character: 5 is read,
      // and what follows is no number.
      {"high byte inside a value",
       kModel + "data 3\n1 5\xbf"
                "8 2\n",
       2,
       {},
       "data 3" + std::string(74, ' '),
       "tabfit: line 5: data statement: expected 3 numbers; value 2, '5\\xbf8', is not a number\n"},
      {"high byte inside a count",
       "boot 5\x82\n",
       2,
       {},
       "boot 5\x82" + std::string(73, ' '),
       "tabfit: line 1: boot statement: word 2 '5\\x82' is not an integer\n"},
      {"count beyond the integer range",
       "model 3000000000 1\n",
       2,
       {},
       "model 3000000000 1" + std::string(62, ' '),
       "tabfit: line 1: model statement: word 2 '3000000000' is outside the integer range\n"},
      {"filter element beyond the integer range",
       "cells 2\n1 2147483648\n",
       2,
       {},
       "cells 2" + std::string(73, ' '),
       "tabfit: line 1: cells statement: value 2 is outside the integer range\n"},
  };
  for (const auto& c : cases) check(c);
}

// A job within the limits whose storage the machine cannot give is refused
// before anything is touched, as a value out of range: the design of 20000
// rows and 1000 parameters needs 160 MB, the run is given 120 MB of address
// space. (The sanitizers' builds reserve far more address space than that,
// so there the case cannot be made.)
TEST(Hostile, StorageThatCannotBeHadIsRefused) {
#ifdef TABFIT_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers need more address space than the case allows";
#endif
  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  rlimit lim = saved;
  lim.rlim_cur = 120u << 20;
  setrlimit(RLIMIT_AS, &lim);
  RunResult r = run_program(TABFIT_FIXED_CLOCK_BINARY, "model 20000 1000\n");
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tabfit: line 1: model statement: design of 20000 rows and 1000 parameters: the "
            "storage for it cannot be had\n");
  const std::vector<std::string> got = lines_of(r.out);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(),
            "  Problem is -->model     <-- design of 20000 rows and 1000 parameters, the storage "
            "for it cannot be had");
}

// Every count and cell number at its limit is taken, one beyond is refused.
TEST(Hostile, CountsAtAndBeyondTheirLimits) {
  const std::string ones = values(100, "1");
  const Case cases[] = {
      {"model 100 rows",
       "model 100 1\n" + ones,
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has no data statement\n"},
      {"model 20001 rows",
       "model 20001 1\n",
       1,
       {kOutOfRange},
       problem("model", "rows 20001, at most 20000"),
       "tabfit: line 1: model statement: rows 20001: at most 20000\n"},
      {"model 100 parameters",
       "model 1 100\n" + ones,
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has no data statement\n"},
      {"model 1001 parameters",
       "model 1 1001\n",
       1,
       {kOutOfRange},
       problem("model", "parameters 1001, at most 1000"),
       "tabfit: line 1: model statement: parameters 1001: at most 1000\n"},
      {"data 20000 cells, at the limit",
       "data 20000\n" + repeat(values(20, "1"), 1000),
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has no model statement\n"},
      {"model 1000 parameters, at the limit",
       "model 1 1000\n" + repeat(values(20, "1"), 50),
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has no data statement\n"},
      {"data 100 cells",
       "data 100\n" + ones,
       1,
       {"  No. cells observed table= 100", kMissing},
       kTiming,
       "tabfit: missing matrix: the script has no model statement\n"},
      {"data 20001 cells",
       "data 20001\n",
       1,
       {kOutOfRange},
       problem("data", "cells 20001, at most 20000"),
       "tabfit: line 1: data statement: cells 20001: at most 20000\n"},
      {"cells 100, filter element 100",
       "cells 100\n" + values(99, "1") + "100\n",
       1,
       {"  No. cells complete table= 100", kMissing},
       kTiming,
       "tabfit: missing matrix: the script has neither a model nor a data statement\n"},
      {"cells 20001",
       "cells 20001\n",
       1,
       {kOutOfRange},
       problem("cells", "cells 20001, at most 20000"),
       "tabfit: line 1: cells statement: cells 20001: at most 20000\n"},
      {"filter element 101",
       "cells 2\n1 101\n",
       1,
       {kOutOfRange},
       problem("cells", "filter element 101, must lie in 1..100"),
       "tabfit: line 1: cells statement: filter element 101: must lie in 1..100\n"},
      {"select 100, column 100",
       "select 100\n" + values(99, "1") + "100\n",
       1,
       {"  No. parameters estimated= 100", kMissing},
       kTiming,
       "tabfit: missing matrix: the script has neither a model nor a data statement\n"},
      {"select 1001",
       "select 1001\n",
       1,
       {kOutOfRange},
       problem("select", "count 1001, at most 1000"),
       "tabfit: line 1: select statement: count 1001: at most 1000\n"},
      {"select column 101",
       "select 1\n101\n",
       1,
       {kOutOfRange},
       problem("select", "column 101, must lie in 1..100"),
       "tabfit: line 1: select statement: column 101: must lie in 1..100\n"},
      {"collapse 100",
       "collapse 100\n" + ones,
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has neither a model nor a data statement\n"},
      {"collapse 20001",
       "collapse 20001\n",
       1,
       {kOutOfRange},
       problem("collapse", "count 20001, at most 20000"),
       "tabfit: line 1: collapse statement: count 20001: at most 20000\n"},
      {"prop and case cell 100, odds-ratio cell 100",
       "prop 100 1\ncase 1 100\nor 1 2 3 100\n",
       1,
       {kMissing},
       kTiming,
       "tabfit: missing matrix: the script has neither a model nor a data statement\n"},
      {"prop cell 101",
       "prop 101 1\n",
       1,
       {kOutOfRange},
       problem("prop", "cell 101, must lie in 1..100"),
       "tabfit: line 1: prop statement: cell 101: must lie in 1..100\n"},
      {"case cell 101",
       "case 1 101\n",
       1,
       {kOutOfRange},
       problem("case", "cell 101, must lie in 1..100"),
       "tabfit: line 1: case statement: cell 101: must lie in 1..100\n"},
      {"odds-ratio cell 101",
       "or 101 2 3 4\n",
       1,
       {kOutOfRange},
       problem("or", "cell 101, must lie in 1..100"),
       "tabfit: line 1: oddsratio statement: cell 101: must lie in 1..100\n"},
      // IMAX and BOOTMAX stop the run after the main report, without a timing line.
      {"scatter value 101",
       kJob + "collapse 2\n1 101\n",
       1,
       {kRow2},
       "  Scatter value > IMAX in collapse command",
       "tabfit: line 6: collapse statement: scatter value 101 is above 100, the largest collapsed "
       "table\n"},
      {"boot 1001",
       kJob + "boot 1001\n",
       1,
       {kRow2},
       "  bootstrap parameter >BOOTMAX ",
       "tabfit: line 6: boot statement: 1001 samples, at most 1000\n"},
  };
  for (const auto& c : cases) check(c);
}

// One job at every limit at once: 100 cells in both tables, 100 parameters
// reordered by select, 100 labels, 100 scatter entries and collapsed cells.
// The identity design is saturated, so the fit reproduces the counts 1..100.
TEST(Hostile, WholeJobAtTheLimits) {
  std::string s = "model 100 100\n";
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) s += i == j ? "1 " : "0 ";
    s += "\n";
  }
  s += "labels\n";
  for (int k = 0; k < 100; k += 10) {
    for (int j = k; j < k + 10; ++j) s += "t" + std::to_string(j + 1) + " ";
    s += k + 10 < 100 ? ":\n" : "\n";
  }
  std::string up, down;
  for (int k = 1; k <= 100; ++k) {
    up += std::to_string(k) + " ";
    down += std::to_string(101 - k) + " ";
  }
  s += "select 100\n" + down + "\ndata 100\n" + up + "\ncells 100\n" + up + "\ncollapse 100\n" +
       up + "\nfit score\nprop 100 99\noddsratio 97 98 99 100\noutput cov\n";
  check({"every limit",
         s,
         0,
         {"  No. cells complete table= 100", "  No. cells observed table= 100",
          "  No. parameters estimated= 100", "  Rank of design matrix   = 100",
          " [99]     99.00    99.00          .03", "[**]    100.00",
          // (97 * 100) / (98 * 99) and 100 / (100 + 99)
          "  OR      1.00", "---------  .503"},
         kTiming,
         ""});
}

TEST(Hostile, NegativeAndZeroCounts) {
  const Case cases[] = {
      {"negative rows",
       "model -1 2\n",
       1,
       {kOutOfRange},
       problem("model", "rows -1, must not be negative"),
       "tabfit: line 1: model statement: rows -1: must not be negative\n"},
      {"negative parameters",
       "model 2 -1\n",
       1,
       {kOutOfRange},
       problem("model", "parameters -1, must not be negative"),
       "tabfit: line 1: model statement: parameters -1: must not be negative\n"},
      {"negative data cells",
       "data -1\n",
       1,
       {kOutOfRange},
       problem("data", "cells -1, must not be negative"),
       "tabfit: line 1: data statement: cells -1: must not be negative\n"},
      {"negative complete cells",
       "cells -1\n",
       1,
       {kOutOfRange},
       problem("cells", "cells -1, must not be negative"),
       "tabfit: line 1: cells statement: cells -1: must not be negative\n"},
      {"negative select count",
       "select -1\n",
       1,
       {kOutOfRange},
       problem("select", "count -1, must not be negative"),
       "tabfit: line 1: select statement: count -1: must not be negative\n"},
      {"negative collapse count",
       "collapse -1\n",
       1,
       {kOutOfRange},
       problem("collapse", "count -1, must not be negative"),
       "tabfit: line 1: collapse statement: count -1: must not be negative\n"},
      {"negative samples",
       "boot -1\n",
       1,
       {kOutOfRange},
       problem("boot", "samples -1, must not be negative"),
       "tabfit: line 1: boot statement: samples -1: must not be negative\n"},
      // An empty list still takes a line: here the blank one after the statement.
      {"zero rows",
       "model 0 1\n\ndata 2\n3 4\n",
       1,
       {kOutOfRange},
       problem("data", "2 cells, but 0 model rows, no cells statement"),
       "tabfit: line 3: data statement: 2 cells, but the model statement has 0 rows and there is "
       "no cells statement\n"},
      {"zero parameters",
       "model 2 0\n\ndata 2\n3 4\n",
       1,
       {" Error: all the elements of c (the model matrix) are equal"},
       kTiming,
       "tabfit: fit failed: the design matrix is degenerate: all its elements are equal (fault "
       "2)\n"},
      {"zero observed cells",
       kModel + "data 0\n\n",
       1,
       {kOutOfRange},
       problem("data", "0 cells, but 2 model rows, no cells statement"),
       "tabfit: line 4: data statement: 0 cells, but the model statement has 2 rows and there is "
       "no cells statement\n"},
      // Scoring alone has nothing to fit: total 0, mean 0 (not a NaN), df 0.
      {"zero observed cells, scoring alone",
       "fit score\nmodel 0 1\n\ndata 0\n\n",
       0,
       {"  Total of cell counts    =      0", "  Mean observed cell size =       .00",
        "  Rank of design matrix   =   0", "                 df =    0"},
       kTiming,
       "tabfit: warning: 1 of the 1 parameters is not identified by the design (its rank is 0): "
       "their "
       "estimates and standard errors depend on the generalized inverse; [1] is a column of "
       "zeros\n"},
      {"zero complete cells",
       kJob + "cells 0\n\n",
       1,
       {kOutOfRange},
       problem("cells", "0 cells, but 2 model rows"),
       "tabfit: line 6: cells statement: 0 cells, but the model statement has 2 rows\n"},
      {"zero selected columns",
       kJob + "select 0\n\n",
       1,
       {"  No. parameters estimated=   0",
        " Error: all the elements of c (the model matrix) are equal"},
       kTiming,
       "tabfit: fit failed: the design matrix is degenerate: all its elements are equal (fault "
       "2)\n"},
      {"collapse 0 before cells reads nothing", kJob + "collapse 0\n\n", 0, {kRow2}, kTiming, ""},
      // Counts: 0 is a count, a negative one is not.
      {"zero counts allowed",
       kModel + "data 2\n0 7\n",
       0,
       {" [ 1]       .00     3.50        -2.87"},
       kTiming,
       ""},
      {"negative count",
       kModel + "data 3\n1 -2 3\n",
       1,
       {"     -2.", kOutOfRange},
       problem("data", "count of cell 2, must not be negative"),
       "tabfit: line 4: data statement: count of cell 2: must not be negative\n"},
      {"au making a count negative",
       kJob + "au -3.5\n",
       1,
       {kOutOfRange},
       problem("au", "constant -3.5, makes cell 1 negative"),
       "tabfit: line 6: au statement: constant -3.5: makes cell 1 negative\n"},
      {"au down to exactly 0",
       kJob + "au -3\n",
       0,
       {" [ 1]       .00      .50         -.73", " [ 2]      1.00      .50          .68"},
       kTiming,
       ""},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hostile, ConvergenceCriterion) {
  // The 2 x 3 table 10 20 30 / 40 25 15 under independence (effect coding): its
  // fitted counts are 21.43 19.29 19.29 / 28.57 25.71 25.71, and the deviate of
  // the first cell sqrt(10) + sqrt(11) - sqrt(4 * 21.43 + 1) = -2.83.
  const std::string job23 =
      "model 6 4\n1 1 1 0\n1 1 0 1\n1 1 -1 -1\n1 -1 1 0\n1 -1 0 1\n1 -1 -1 -1\n"
      "data 6\n10 20 30 40 25 15\n";
  const Case cases[] = {
      // 0 is allowed: scoring then ends at its bound of 999 iterations.
      {"conv 0",
       job23 + "conv 0\n",
       0,
       {"  Convergence criterion   =  .000E+00",
        "  Note: scoring stopped after 999 iterations without converging",
        " [ 1]     10.00    21.43        -2.83"},
       kTiming,
       "tabfit: warning: scoring stopped after 999 iterations without converging: the estimates "
       "are those of the last iteration\n"},
      // The EM fit's own bound on its sweeps ends it long before 2^31 - 1 steps.
      {"EM limit 2147483647 and conv 0",
       job23 + "fit hybrid 2147483647\nconv 0\n",
       0,
       {" [ 1]     10.00    21.43        -2.83"},
       kTiming,
       "tabfit: warning: scoring stopped after 999 iterations without converging: the estimates "
       "are those of the last iteration\n"},
      {"conv with no value is 0",
       kJob + "co\n",
       0,
       {"  Convergence criterion   =  .000E+00", kRow1},
       kTiming,
       ""},
      {"negative conv",
       kJob + "conv -1e-3\n",
       1,
       {kOutOfRange},
       problem("conv", "criterion -1e-3, must not be negative"),
       "tabfit: line 6: conv statement: criterion -1e-3: must not be negative\n"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hostile, HugeCounts) {
  const Case cases[] = {
      {"1e300 in data",
       kModel + "data 2\n1e300 1\n",
       1,
       {"********", kOutOfRange},
       problem("data", "total of counts, must not exceed 2147483647"),
       "tabfit: line 4: data statement: total of counts: must not exceed 2147483647\n"},
      {"total just beyond 2^31 - 1",
       kModel + "data 2\n2147483000 648\n",
       1,
       {kOutOfRange},
       problem("data", "total of counts, must not exceed 2147483647"),
       "tabfit: line 4: data statement: total of counts: must not exceed 2147483647\n"},
      {"au pushing the total beyond 2^31 - 1",
       kModel + "data 2\n2147483000 640\nau 4\n",
       1,
       {kOutOfRange},
       problem("au", "total of counts, must not exceed 2147483647"),
       "tabfit: line 6: au statement: total of counts: must not exceed 2147483647\n"},
      // exp(1e300 * b) overflows in scoring: its information matrix holds NaN,
      // whose inversion fails instead of running for ever.
      {"design value 1e300",
       "model 3 2\n1 0\n1 1e300\n1 1\ndata 3\n1 2 3\n",
       1,
       {" 1.0 ****", " Error: A problem was encountered inverting the"},
       kTiming,
       "tabfit: fit failed: the information matrix could not be inverted; try fit em (fault 3)\n"},
      // The largest total is taken; a bootstrap of it would draw 2^31 - 1 counts
      // per sample, so five samples are beyond the bound of 1e10 draws.
      {"total 2^31 - 1",
       kModel + "data 2\n2147483000 647\nboot 5\n",
       1,
       {"  Total of cell counts    = ******",
        "  Note: bootstrap not run: samples times total of counts above 1e10"},
       kTiming,
       "tabfit: line 6: boot statement: bootstrap not run: 5 samples of a total of 2147483647 "
       "counts would draw more than 1e10 times\n"},
      // Beyond both bootstrap bounds: the sample limit is the one reported.
      {"total 2^31 - 1 and 1001 samples",
       kModel + "data 2\n2147483000 647\nboot 1001\n",
       1,
       {"  Total of cell counts    = ******"},
       "  bootstrap parameter >BOOTMAX ",
       "tabfit: line 6: boot statement: 1001 samples, at most 1000\n"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hostile, RepeatedModelDataOrCells) {
  // The statement sum (model 1, data 2, cells 4 for every one given) must be 3
  // or 7. Another sum is refused; a repeat that reaches 3 or 7 all the same
  // leaves a table of no cells, which no fit makes anything of. (Two data
  // statements after one model are the case two_data.)
  const std::string data = "data 2\n3 4\n";
  const std::string cells = "cells 2\n1 2\n";
  const char* const kNoComplete = "  No. cells complete table=   0";
  const char* const kDegenerate = " Error: all the elements of c (the model matrix) are equal";
  const Case cases[] = {
      {"model twice",
       kModel + kModel + data,
       1,
       {kMissing},
       kTiming,
       "tabfit: line 4: model statement repeated (the first is at line 1): the job cannot go on\n"},
      {"cells twice",
       kJob + cells + cells,
       1,
       {kMissing},
       kTiming,
       "tabfit: line 8: cells statement repeated (the first is at line 6): the job cannot go on\n"},
      {"three data statements",
       kJob + data + data,
       1,
       {kNoComplete, kDegenerate},
       kTiming,
       "tabfit: line 6: data statement repeated (the first is at line 4): the job cannot go on\n"},
      {"three model statements",
       kModel + kModel + kModel,
       1,
       {kNoComplete, kDegenerate},
       kTiming,
       "tabfit: line 4: model statement repeated (the first is at line 1): the job cannot go on\n"},
      {"three models and a cells statement",
       kModel + kModel + kModel + cells,
       1,
       {"  No. cells observed table=   0", " Error: an element of the filter vector from y to x"},
       kTiming,
       "tabfit: line 4: model statement repeated (the first is at line 1): the job cannot go on\n"},
      // Scoring alone runs on the empty complete table: rank 0, every fitted
      // count 0, so the first deviate is sqrt(3) + sqrt(4) - sqrt(1) = 2.73.
      {"three data statements, fit score",
       kJob + data + data + "fit score\n",
       1,
       {kNoComplete, "  Rank of design matrix   =   0", " [ 1]      3.00      .00         2.73"},
       kTiming,
       "tabfit: line 6: data statement repeated (the first is at line 4): the job cannot go on\n"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hostile, StatementsOutOfPlaceAndFailingRefits) {
  const Case cases[] = {
      {"au before data",
       "au 0.5\n" + kJob,
       1,
       {kSyntax},
       problem("au", ""),
       "tabfit: line 1: syntax error: 'au' is not a statement\n"},
      // A design of zeros fitted by scoring alone has rank 0 and fits 1 in every
      // cell; each bootstrap refit then fails in its EM step (degenerate design)
      // and in its starting values, and the bootstrap still ends with its summary.
      {"boot 1000 with failing refits",
       "model 3 1\n0\n0\n0\ndata 3\n1 2 3\nfit score\ncollapse 3\n1 2 3\nboot 1000\n",
       0,
       {"  Rank of design matrix   =   0", " [ 3]      3.00     1.00         1.50",
        "[ 3]      1.00       .00      1.00      1.00", "  No. of bootstrap samples=  1000"},
       kTiming,
       "tabfit: warning: 1 of the 1 parameters is not identified by the design (its rank is 0): "
       "their "
       "estimates and standard errors depend on the generalized inverse; [1] is a column of "
       "zeros\n"
       // Each refit's EM fit finds the design of zeros degenerate (fault 2).
       "tabfit: warning: 1000 of 1000 bootstrap refits failed (a fault, an iteration bound, or "
       "a statistic that is not finite): they enter the summary as they are\n"},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
}  // namespace tabfit::testing
