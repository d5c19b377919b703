// Running tabfit from scripts and by hand: the command line, the exit status
// when the report cannot be written, the seed statement, the progress line on
// a terminal, and the batch example of doc/many-tables.md.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/capture.h"

namespace tabfit::testing {
namespace {

const std::string kJob = "model 2 1\n1\n1\ndata 2\n3 4\n";

// The program with arguments, the script on its standard input.
RunResult run_args(const std::vector<std::string>& args, const std::string& script = "") {
  return run_in_child(script, [&] {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TABFIT_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TABFIT_BINARY, argv.data());
    return 127;
  });
}

std::string temp_file(const std::string& text) {
  char name[] = "/tmp/tabfit-script-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  return name;
}

bool one_line(const std::string& err, const std::string& start) {
  return err.rfind(start, 0) == 0 && err.find('\n') == err.size() - 1;
}

TEST(CommandLine, FileDashHelpVersionAndUsageErrors) {
  const RunResult from_stdin = run_args({}, kJob);
  ASSERT_EQ(from_stdin.status, 0) << from_stdin.err;
  const std::string path = temp_file(kJob);
  const RunResult from_file = run_args({path}, "rem not read\n");
  EXPECT_EQ(from_file.status, 0);
  EXPECT_EQ(mask_report(from_file.out), mask_report(from_stdin.out));
  const RunResult dash = run_args({"-"}, kJob);
  EXPECT_EQ(mask_report(dash.out), mask_report(from_stdin.out));
  unlink(path.c_str());

  const RunResult help = run_args({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tabfit [--format=report|json] [FILE]\n", 0), 0u) << help.out;
  for (const char* part :
       {"  1  the report says", "  3  the report could not be written", "man tabfit"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  const RunResult version = run_args({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("tabfit ") + kVersion + "\n");

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } usage[] = {
      {{"--bogus"}, "tabfit: unknown option --bogus; see --help\n"},
      // named as in every command, with the nearest known option, its value not taken for a
      // second FILE, and before what CLI11 finds amiss
      {{"--weights", "w"}, "tabfit: unknown option --weights; see --help\n"},
      {{"--formt=json"}, "tabfit: unknown option --formt (did you mean --format?); see --help\n"},
      {{"-x"}, "tabfit: unknown option -x; see --help\n"},
      {{"--format=json", "--format=report", "--vesion"},
       "tabfit: unknown option --vesion (did you mean --version?); see --help\n"},
      {{"a.tab", "b.tab"},
       "tabfit: a second FILE 'b.tab': one script a run (tabfit --help tells the usage)\n"},
      {{"/nonexistent/job.tab"},
       "tabfit: cannot open '/nonexistent/job.tab': No such file or directory\n"},
      {{"--format=xml"},
       "tabfit: --format 'xml': expected report or json (tabfit --help tells the usage)\n"},
      // the program's own words, never CLI11's, and nothing a terminal acts on
      {{"--format=\x1b[2Jx\ny"},
       "tabfit: --format '\\x1b[2Jx\\x0ay': expected report or json (tabfit --help tells the "
       "usage)\n"},
      {{"--format"}, "tabfit: --format needs a value (tabfit --help tells the usage)\n"},
      {{"--format=json", "--format=report"},
       "tabfit: --format is given more than once (tabfit --help tells the usage)\n"},
      {{"--\x07"
        "bell"},
       "tabfit: unknown option '--\\x07bell'; see --help\n"},
  };
  for (const Case& c : usage) {
    const RunResult r = run_args(c.args, kJob);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "") << c.args[0];
  }
}

TEST(CommandLine, ADirectoryIsAReadErrorNotAnEmptyScript) {
  // As FILE, and on standard input: status 2, never "Missing matrix".
  RunResult as_file = run_args({"/tmp"});
  EXPECT_EQ(as_file.status, 2);
  EXPECT_EQ(as_file.err, "tabfit: cannot read the script: Is a directory\n");
  EXPECT_EQ(as_file.out.find("Missing matrix"), std::string::npos);
  RunResult on_stdin = run_in_child("", [] {
    const int fd = open("/tmp", O_RDONLY);
    dup2(fd, 0);
    execl(TABFIT_BINARY, TABFIT_BINARY, static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(on_stdin.status, 2);
  EXPECT_EQ(on_stdin.err, as_file.err);
}

TEST(CommandLine, AReportThatCannotBeWrittenIsStatusThree) {
  // A full device, a closed standard output, and a broken pipe while SIGPIPE
  // is ignored.
  const RunResult full = run_in_child(kJob, [] {
    const int fd = open("/dev/full", O_WRONLY);
    dup2(fd, 1);
    execl(TABFIT_BINARY, TABFIT_BINARY, static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(full.status, 3);
  EXPECT_EQ(full.err, "tabfit: cannot write the report: No space left on device\n");

  const RunResult closed = run_in_child(kJob, [] {
    close(1);
    execl(TABFIT_BINARY, TABFIT_BINARY, static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(closed.status, 3);
  EXPECT_TRUE(one_line(closed.err, "tabfit: cannot write the report: ")) << closed.err;

  const RunResult piped = run_in_child(kJob, [] {
    int p[2];
    if (pipe(p) != 0) return 126;
    close(p[0]);  // nobody reads
    dup2(p[1], 1);
    signal(SIGPIPE, SIG_IGN);
    execl(TABFIT_BINARY, TABFIT_BINARY, static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(piped.status, 3);
  EXPECT_EQ(piped.err, "tabfit: cannot write the report: Broken pipe\n");

  // the help and the version likewise, with their one line
  for (const char* option : {"--help", "--version"}) {
    const RunResult r = run_in_child("", [option] {
      const int fd = open("/dev/full", O_WRONLY);
      dup2(fd, 1);
      execl(TABFIT_BINARY, TABFIT_BINARY, option, static_cast<char*>(nullptr));
      return 127;
    });
    EXPECT_EQ(r.status, 3) << option;
    EXPECT_EQ(r.err, std::string("tabfit: cannot write the ") +
                         (option[2] == 'h' ? "help" : "version") + ": No space left on device\n");
  }
}

// The bootstrap block of a report: from its percentiles to its sample count.
std::string bootstrap_block(const std::string& report) {
  const std::size_t from = report.find("  Bootstrap percentiles");
  const std::size_t to = report.find("  No. of bootstrap samples=");
  EXPECT_NE(from, std::string::npos) << report;
  EXPECT_NE(to, std::string::npos) << report;
  return report.substr(from, to - from);
}

RunResult run_at_clock(const std::string& script, const char* clock) {
  return run_in_child(script, [&] {
    setenv("TABFIT_TEST_CLOCK", clock, 1);
    execl(TABFIT_FIXED_CLOCK_BINARY, TABFIT_FIXED_CLOCK_BINARY, static_cast<char*>(nullptr));
    return 127;
  });
}

TEST(Seed, TheBootstrapOfAClockReadingWhateverTheClock) {
  const std::string job =
      "model 4 3\n1 1 1\n1 1 0\n1 0 1\n1 0 0\ndata 4\n20 30 15 35\n"
      "collapse 4\n1 2 3 4\nor 1 2 3 4\nboot 40\n";
  const RunResult early = run_at_clock(job + "seed 1000000000\n", "5");
  const RunResult late = run_at_clock(job + "seed 1000000000\n", "1777777777");
  const RunResult clock = run_at_clock(job, "1000000000");
  const RunResult other = run_at_clock(job, "5");
  for (const RunResult* r : {&early, &late, &clock, &other}) ASSERT_EQ(r->status, 0) << r->err;
  EXPECT_EQ(bootstrap_block(early.out), bootstrap_block(late.out));
  EXPECT_EQ(bootstrap_block(early.out), bootstrap_block(clock.out));
  EXPECT_NE(bootstrap_block(other.out), bootstrap_block(clock.out));
  // The statement is echoed like every other.
  EXPECT_NE(early.out.find("\nseed 1000000000 "), std::string::npos);
}

TEST(Select, TheReportNumbersAndNamesTheColumnsAsRead) {
  // Columns: constant, row, column; the selects leave the constant and the row.
  const std::string job =
      "model 4 3\n1 1 1\n1 1 0\n1 0 1\n1 0 0\nlabels\nconst row col\n"
      "select 3\n3 1 2\nselect 2\n2 3\ndata 4\n20 30 15 35\n";
  const RunResult r = run_args({}, job);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> rows;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("[ ", 0) == 0 && line.size() > 70) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 2u) << r.out;
  EXPECT_EQ(rows[0].substr(0, 4), "[ 1]");
  EXPECT_EQ(rows[0].substr(rows[0].size() - 10), "const     ");
  EXPECT_EQ(rows[1].substr(0, 4), "[ 2]");
  EXPECT_EQ(rows[1].substr(rows[1].size() - 10), "row       ");
}

TEST(Progress, OnATerminalOnlyAndNeverInTheReport) {
  const std::string job =
      read_file(std::string(TABFIT_SOURCE_DIR) + "/bench/jobs/effect_2x6x2.tab") + "boot 400\n";
  const std::string report_path = temp_file("");
  const std::string script = temp_file(job);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard error stays the terminal; the script comes from a file, the
    // report goes to one.
    const int in = open(script.c_str(), O_RDONLY);
    const int out = open(report_path.c_str(), O_WRONLY | O_TRUNC);
    dup2(in, 0);
    dup2(out, 1);
    execl(TABFIT_FIXED_CLOCK_BINARY, TABFIT_FIXED_CLOCK_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string terminal;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    terminal.append(buf, static_cast<std::size_t>(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // However fast the bootstrap (when and how often the line is drawn:
  // progress_test): nothing but the line, drawn over itself, cleared at the end.
  static const std::regex lines(
      "(?:(?:\r\x1b\\[Ktabfit: bootstrap sample [0-9]+ of 400, [0-9]+ s, about [0-9]+ s to go)+"
      "\r\x1b\\[K)?");
  EXPECT_TRUE(std::regex_match(terminal, lines)) << terminal;

  const RunResult plain = run_program(TABFIT_FIXED_CLOCK_BINARY, job);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");  // not a terminal: nothing
  EXPECT_EQ(mask_report(read_file(report_path)), mask_report(plain.out));
  unlink(report_path.c_str());
  unlink(script.c_str());
}

// The documented example of many tables run side by side: the first block of
// shell of doc/many-tables.md, run in a directory of jobs with the built
// program first on the PATH.
TEST(Batch, TheDocumentedExampleFindsTheFailedJobByItsStatus) {
  const std::string page = read_file(std::string(TABFIT_SOURCE_DIR) + "/doc/many-tables.md");
  const std::size_t heading = page.find("# Many tables at once");
  ASSERT_NE(heading, std::string::npos);
  const std::size_t open = page.find("```sh\n", heading);
  ASSERT_NE(open, std::string::npos);
  const std::size_t close = page.find("```\n", open + 6);
  ASSERT_NE(close, std::string::npos);
  const std::string example = page.substr(open + 6, close - open - 6);

  char dir[] = "/tmp/tabfit-batch-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  std::ofstream(d + "/a.tab") << kJob;
  std::ofstream(d + "/b.tab") << kJob << "boot 20\n";
  std::ofstream(d + "/c.tab") << "model 2 1\n1\n1\ndta 2\n3 4\n";  // a syntax error
  std::ofstream(d + "/run.sh") << example;
  std::string bin = TABFIT_BINARY;
  bin = bin.substr(0, bin.rfind('/'));
  const RunResult r = run_in_child("", [&] {
    if (chdir(d.c_str()) != 0) return 126;
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    execl("/bin/bash", "bash", "run.sh", static_cast<char*>(nullptr));
    return 127;
  });
  // The example's last step lists the jobs that failed.
  EXPECT_NE(r.out.find("c.tab"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.out.find("a.tab"), std::string::npos) << r.out;
  EXPECT_TRUE(std::ifstream(d + "/a.out").good());
  EXPECT_TRUE(std::ifstream(d + "/b.out").good());
  std::system(("rm -rf " + d).c_str());
}

}  // namespace
}  // namespace tabfit::testing
