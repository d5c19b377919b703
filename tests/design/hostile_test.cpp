// Hostile input to tabfit-design: text that would become a statement of the
// script it writes, input that would take unbounded time or memory, bytes a
// terminal would act on. Each case runs under a CPU-time limit and must end
// with its status and exactly one line of printable ASCII on standard error
// (none when it succeeds but for warnings); every script written is read by
// tabfit, which must carry out the statements meant and no others.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <future>
#include <regex>

#include "design/run.h"
#include "support/sanitized.h"
#include "support/stdout_faults.h"

namespace tabfit::testing {
namespace {

// CPU seconds any case may take, SIGXCPU past them; the sanitizers' build,
// unoptimised, runs the program some ten times slower.
#ifdef TABFIT_SANITIZED_BUILD
constexpr rlim_t kCpuLimit = 5;
#else
constexpr rlim_t kCpuLimit = 1;
#endif
constexpr int kHung = 128 + SIGXCPU;

RunResult run_design_limited(const std::vector<std::string>& args, const std::string& dir) {
  return run_design(args, dir, "", [] {
    const rlimit lim{kCpuLimit, kCpuLimit + 1};
    setrlimit(RLIMIT_CPU, &lim);
  });
}

// tabfit on the script, the results as JSON.
RunResult run_tabfit_json(const std::string& script) {
  return run_in_child(script, [] {
    execl(TABFIT_BINARY, TABFIT_BINARY, "--format=json", static_cast<char*>(nullptr));
    return 127;
  });
}

// Standard error as it must be: lines of printable ASCII only.
void expect_printable_lines(const std::string& err) {
  for (unsigned char ch : err) {
    EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "byte " << int(ch) << " in " << err;
  }
}

// What tabfit carried out of the script: the statements it counted (comments
// not among them) and whether a bootstrap, a seed or a criterion other than
// the default reached it.
struct Carried {
  int status = -1;
  int statements = -1;
  bool boot = false;
  std::string criterion;
};

Carried carried(const std::string& script) {
  const RunResult r = run_tabfit_json(script);
  Carried c;
  c.status = r.status;
  std::smatch m;
  if (std::regex_search(r.out, m, std::regex("\"statements\": ([0-9]+)"))) {
    c.statements = std::stoi(m[1]);
  }
  if (std::regex_search(r.out, m, std::regex("\"criterion\": ([^,\\n]+)"))) c.criterion = m[1];
  c.boot = r.out.find("\"bootstrap\"") != std::string::npos;
  return c;
}

struct Case {
  const char* name;
  std::string csv;  // t.csv; empty: no --data
  std::vector<std::string> args;
  int status;
  std::string err;     // standard error, exactly
  int statements = 3;  // status 0: the statements tabfit must count
  int tabfit = 0;      // and its status (1: a script without data)
};

void check(const Case& c, const std::string& dir) {
  SCOPED_TRACE(c.name);
  std::vector<std::string> args = c.args;
  if (!c.csv.empty()) {
    std::ofstream(dir + "/t.csv", std::ios::binary) << c.csv;
    args.insert(args.begin(), {"--data", "t.csv"});
  }
  const RunResult r = run_design_limited(args, dir);
  ASSERT_NE(r.status, kHung) << "more than " << kCpuLimit << " s of CPU time";
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  expect_printable_lines(r.err);
  if (c.status != 0) {
    EXPECT_EQ(r.out, "");
    return;
  }
  for (unsigned char ch : r.out) {
    EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << "control byte " << int(ch);
  }
  const Carried t = carried(r.out);
  EXPECT_EQ(t.status, c.tabfit) << r.out;
  EXPECT_EQ(t.statements, c.statements) << r.out;
  EXPECT_FALSE(t.boot) << r.out;
  EXPECT_EQ(t.criterion, "0.0010000000474974513") << r.out;  // the default, as single
}

std::string scratch_dir(const char* name) { return own_dir(name); }

// A line end, or any control byte, in text the script's comments show never
// starts a line of its own; a label is never a lone ':'.
TEST(Hostile, TextNeverBecomesAStatement) {
  const std::string inject = "x\nboot 1000";
  const std::string csv_level = "A,n\n\"x\nboot 1000\",1\nb,2\n";
  const std::string csv_header = "\"B\nboot 1000\",A,n\nb,x,1\nb,y,2\n";
  const std::string two = "A,n\nx,1\nb,2\n";
  const std::string crossed = "A,B,n\n\"x\nboot 1000\",b,1\n\"x\nboot 1000\",c,2\nd,b,3\nd,c,4\n";
  const Case cases[] = {
      {"a level", csv_level, {"--model", "A"}, 0, ""},
      {"a level with a CR LF", "A,n\n\"x\r\nconv 5\",1\nb,2\n", {"--model", "A"}, 0, ""},
      {"a header", csv_header, {"--model", "."}, 0, ""},
      {"the count column's name", "A,\"n\nboot 9\"\nx,1\nb,2\n", {"--model", "A"}, 0, ""},
      {"a comment", two, {"--model", "A", "--comment", inject}, 0, ""},
      {"a comment given with =", two, {"--model", "A", "--comment=" + inject}, 0, ""},
      {"a declared level", "", {"--factor", "A=a,x\nseed 3", "--model", "A"}, 0, "", 2, 1},
      {"the formula", two, {"--model", "A +\nA"}, 0, ""},
      {"an omission", crossed, {"--model", "A+B", "--omit", "A=x\nboot 1000,B=b"}, 0, ""},
      {"a reference level", crossed, {"--model", "A+B", "--reference", "A=x\nboot 1000"}, 0, ""},
      {"ESC, BEL and DEL in a level", "A,n\n\"\x1b[2J\x07\x7f\",1\nb,2\n", {"--model", "A"}, 0, ""},
      {"a lone ':' as a label",
       "\xc3\x84xxxxxxxxxxx,n\nb,1\n:,2\n",
       {"--model", "\xc3\x84xxxxxxxxxxx"},
       0,
       ""},
  };
  const std::string dir = scratch_dir("design-hostile-text");
  // a --data path with a line end in it
  std::ofstream(dir + "/p\nboot 1000.csv") << two;
  check({"the data path", "", {"--data", "p\nboot 1000.csv", "--model", "A"}, 0, ""}, dir);
  for (const Case& c : cases) check(c, dir);
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// n factors f1..fn of one level each, declared, and their product.
std::vector<std::string> one_level_factors(int n, std::string& product) {
  std::vector<std::string> args;
  product.clear();
  for (int k = 1; k <= n; ++k) {
    args.insert(args.end(), {"--factor", "f" + std::to_string(k) + ":1"});
    product += (k > 1 ? "*f" : "f") + std::to_string(k);
  }
  return args;
}

// A formula is accepted or refused after bounded work: its parentheses, its
// expansion into terms and the hierarchy check.
TEST(Hostile, FormulasTakeBoundedWork) {
  const std::string dir = scratch_dir("design-hostile-formula");
  const std::string deep = repeat("(", 12500) + "A" + repeat(")", 12500);
  const std::string fine = repeat("(", 100) + "A" + repeat(")", 100);
  std::string product;
  std::vector<std::string> twelve = one_level_factors(12, product);
  twelve.insert(twelve.end(), {"--model", product});
  std::string sum;
  for (int k = 1; k <= 40; ++k) sum += (k > 1 ? "+f" : "f") + std::to_string(k);
  std::string unused;
  std::vector<std::string> cubed = one_level_factors(40, unused);
  cubed.insert(cubed.end(), {"--model", "(" + sum + ")*(" + sum + ")*(" + sum + ")"});
  const std::string too_many =
      "the formula expands to more than 1000 terms; tabfit takes at most "
      "1000 parameters\n";
  std::vector<std::string> powered = one_level_factors(40, unused);
  powered.insert(powered.end(), {"--model", "(" + sum + ")^99999999999999999999"});
  const std::string lins = repeat("lin(", 20000) + "A" + repeat(")", 20000);
  const std::string minus = "A" + repeat(" - A + A", 10000);
  const Case cases[] = {
      {"12500 nested parentheses",
       "",
       {"--factor", "A:2", "--model", deep},
       2,
       "tabfit-design: --model '" + repeat("(", 60) +
           "...': parentheses nested more than 100 deep at character 101\n"},
      {"100 nested parentheses", "", {"--factor", "A:2", "--model", fine}, 0, "", 2, 1},
      {"a product of 12 one-level factors", "", twelve, 2,
       "tabfit-design: --model 'f1*f2*f3*f4*f5*f6*f7*f8*f9*f10*f11*f12': " + too_many},
      {"a sum of 40 factors cubed", "", cubed, 2,
       "tabfit-design: --model "
       "'(f1+f2+f3+f4+f5+f6+f7+f8+f9+f10+f11+f12+f13+f14+f15+f16+f17+...': " +
           too_many},
      {"a sum of 40 factors to a power of 20 digits", "", powered, 2,
       "tabfit-design: --model "
       "'(f1+f2+f3+f4+f5+f6+f7+f8+f9+f10+f11+f12+f13+f14+f15+f16+f17+...': " +
           too_many},
      {"a factor to a power of 20 digits",
       "",
       {"--factor", "A:2", "--model", "A^99999999999999999999"},
       0,
       "",
       2,
       1},
      {"lin( nested 20000 deep",
       "",
       {"--factor", "A:2", "--model", lins},
       2,
       "tabfit-design: --model '" + repeat("lin(", 15) +
           "...': no factor 'lin' (the factors are A) at character 5\n"},
      {"a term removed and added 10000 times",
       "",
       {"--factor", "A:2", "--model", minus},
       0,
       "",
       2,
       1},
      // more columns than parameters, the first 1001 independent: refused
      // before the other 9000 are decided
      {"a factor of 10000 levels",
       "",
       {"--factor", "A:10000", "--factor", "C:2", "--model", "A"},
       2,
       "tabfit-design: the job would have 20000 cells and more than 1000 parameters; tabfit "
       "takes at most 1000 parameters: drop terms from the model, such as A (9999 columns), or "
       "merge levels\n"},
      {"a latent factor of 1000 levels",
       "",
       {"--factor", "A:3", "--factor", "C:2", "--latent", "X:1000", "--model", "X*(A+C)"},
       2,
       "tabfit-design: the job would have 6000 cells and more than 1000 parameters; tabfit "
       "takes at most 1000 parameters: drop terms from the model, such as X:A (1998 columns), "
       "or merge levels\n"},
  };
  for (const Case& c : cases) check(c, dir);
}

// A CSV file is read in pieces, refused as soon as a row shows it is too
// large, its levels found by hash; a count is one number or refused.
TEST(Hostile, CsvFilesTakeBoundedWorkAndMemory) {
  const std::string dir = scratch_dir("design-hostile-csv");
  std::string levels = "A,n\n";
  for (int k = 0; k < 1000000; ++k) levels += "l" + std::to_string(k) + ",1\n";
  mkdir((dir + "/adir").c_str(), 0700);
  const Case cases[] = {
      {"a million rows, each a new level",
       levels,
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 100002: the table has more than 100000 cells (100001); tabfit "
       "takes at most 20000\n"},
      {"a field of 10 MB",
       "A,n\n\"" + std::string(10000000, 'x') + "\",1\n",
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 2: a field of more than 65536 bytes\n"},
      {"2000 columns",
       repeat("f,", 1999) + "n\n",
       {"--model", "f"},
       2,
       "tabfit-design: t.csv line 1: more than 1000 columns\n"},
      {"a count holding a NUL",
       std::string("A,n\na,1\0"
                   "2\nb,3\n",
                   14),
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 2: count '1\\x002' in column n is not a non-negative number\n"},
      {"a count in hexadecimal",
       "A,n\na,0x10\nb,3\n",
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 2: count '0x10' in column n is not a non-negative number\n"},
      {"a count of inf",
       "A,n\na,inf\nb,3\n",
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 2: count 'inf' in column n is not a non-negative number\n"},
      {"a count with trailing text",
       "A,n\na,5x\nb,3\n",
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 2: count '5x' in column n is not a non-negative number\n"},
      {"counts as tabfit reads them", "A,n\na,1.5d1\nb,+.5e-1\n", {"--model", "A"}, 0, ""},
      // blank lines begin no field: 70,000 of them are not one field too large
      {"70,000 blank lines at the end",
       "A,n\na,1\nb,3\n" + std::string(70000, '\n'),
       {"--model", "A"},
       0,
       ""},
      {"a row after 70,000 blank lines",
       "A,n\na,1\nb,3\n" + std::string(70000, '\n') + "c\n",
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 70004: 1 fields, the header has 2\n"},
      {"a directory as --data",
       "",
       {"--data", "adir", "--model", "A"},
       2,
       "tabfit-design: cannot read adir: Is a directory\n"},
  };
  for (const Case& c : cases) check(c, dir);
}

// Text of the user's in a message: one line, control bytes and bytes above
// 127 as \\xNN.
TEST(Hostile, MessagesAreOneLineOfPrintableText) {
  const std::string dir = scratch_dir("design-hostile-messages");
  const std::string two = "A,n\nx,1\nb,2\n";
  const Case cases[] = {
      {"a formula with a line end",
       two,
       {"--model", "A\nboot 1000"},
       2,
       "tabfit-design: --model 'A\\x0aboot 1000': unexpected 'b' at character 3\n"},
      {"ESC and BEL in a factor name",
       two,
       {"--model", "\x1b[2J\x07"},
       2,
       "tabfit-design: --model '\\x1b[2J\\x07': no factor '\\x1b[2J\\x07' (the factors are A) at "
       "character 1\n"},
      {"UTF-8 in a level",
       two,
       {"--model", "A", "--omit", "A=\xc3\xa9t\xc3\xa9"},
       2,
       "tabfit-design: --omit 'A=\\xc3\\xa9t\\xc3\\xa9': no level '\\xc3\\xa9t\\xc3\\xa9' of A\n"},
      {"a line end in a CSV level of a message",
       "A,B,n\n\"x\ny\",b,1\n\"x\ny\",b,2\n",
       {"--model", "A"},
       2,
       "tabfit-design: t.csv line 4: the cell A=x\\x0ay, B=b is already on line 2\n"},
      {"an unknown option with ESC",
       two,
       {"--model", "A", "--\x1b[31m"},
       2,
       "tabfit-design: unknown option '--\\x1b[31m'; see --help\n"},
      {"a --data path with a line end",
       "",
       {"--data", "no\nfile", "--model", "A"},
       2,
       "tabfit-design: cannot read no\\x0afile: No such file or directory\n"},
  };
  for (const Case& c : cases) check(c, dir);
}

// A script or help text that cannot be written: status 3 and the reason.
TEST(Hostile, WriteErrorsAreStatusThreeWithTheReason) {
  const std::vector<std::string> job{"--factor", "A:2", "--model", "A"};
  const auto full = stdout_to_full_disk;
  const auto closed = stdout_closed;
  const auto broken_pipe = stdout_to_broken_pipe;
  struct WriteCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> prepare;
    std::string err;
  } cases[] = {
      {"/dev/full", job, full,
       "tabfit-design: cannot write the script on standard output: No space left on device\n"},
      {"closed", job, closed,
       "tabfit-design: cannot write the script on standard output: Bad file descriptor\n"},
      {"a broken pipe", job, broken_pipe,
       "tabfit-design: cannot write the script on standard output: Broken pipe\n"},
      {"--help to /dev/full",
       {"--help"},
       full,
       "tabfit-design: cannot write the help on standard output: No space left on device\n"},
      {"--version to /dev/full",
       {"--version"},
       full,
       "tabfit-design: cannot write the version on standard output: No space left on device\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_design(c.args, ".", "", c.prepare);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, c.err);
  }
}

// The parameters are counted once the columns fixed by the cells kept are
// left out; the columns before that are bounded too.
TEST(Hostile, SizeIsCheckedOnTheColumnsWritten) {
  const std::string dir = scratch_dir("design-hostile-size");
  // 100 x 100 x 2 cells, 20000 columns; all but 4 cells left out
  std::vector<std::string> wide{"--factor", "A:100", "--factor", "B:100",
                                "--factor", "C:2",   "--model",  "A*B*C"};
  for (int k = 1; k <= 99; ++k) wide.insert(wide.end(), {"--omit", "A=" + std::to_string(k)});
  for (int k = 1; k <= 98; ++k) wide.insert(wide.end(), {"--omit", "B=" + std::to_string(k)});
  const Case cases[] = {
      {"10 x 10, one cell left out",
       "",
       {"--factor", "A:10", "--factor", "B:10", "--model", "A*B", "--omit", "A=10,B=10"},
       0,
       "tabfit-design: warning: 1 column(s) left out, fixed by the cells kept or by earlier "
       "columns: A=10:B=10\n",
       2,
       1},
      {"20000 columns over 4 cells", "", wide, 2,
       "tabfit-design: the model has more than 10000 columns; tabfit takes at most 1000 "
       "parameters: "
       "drop terms from the model or merge levels\n"},
  };
  for (const Case& c : cases) check(c, dir);
}

// Under an address-space limit the table, its design or the script may not
// fit: one line naming which, in status 2, or the script as it is written
// without a limit. 19600 cells and 999 columns; each limit from 8 to 64 MB.
TEST(Hostile, StorageThatCannotBeHadIsNamed) {
#ifdef TABFIT_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers need more address space than the cases allow";
#endif
  const std::string dir = scratch_dir("design-hostile-storage");
  {
    std::ofstream csv(dir + "/t.csv");
    csv << "A,B,n\n";
    for (int a = 0; a < 20; ++a) {
      for (int b = 0; b < 980; ++b)
        csv << "a" << a << ",b" << b << "," << (7 * a + 3 * b) % 11 << "\n";
    }
  }
  const std::vector<std::string> args{"--data", "t.csv", "--model", "A+B"};
  const RunResult whole = run_design(args, dir);
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<std::future<RunResult>> runs;
  for (rlim_t mb = 8; mb <= 64; mb += 4) {
    runs.push_back(std::async(std::launch::async, [&args, &dir, mb] {
      return run_design(args, dir, "", [mb] {
        const rlimit lim{mb << 20, mb << 20};
        setrlimit(RLIMIT_AS, &lim);
      });
    }));
  }
  int written = 0, refused = 0;
  rlim_t mb = 8;
  for (std::future<RunResult>& run : runs) {
    SCOPED_TRACE(std::to_string(mb) + " MB");
    mb += 4;
    const RunResult r = run.get();
    if (r.status == 0) {
      ++written;
      EXPECT_EQ(r.out, whole.out);
      continue;
    }
    ++refused;
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err ==
                    "tabfit-design: the storage for the table and its design cannot be had\n" ||
                r.err == "tabfit-design: the storage for the script cannot be had\n")
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tabfit::testing
