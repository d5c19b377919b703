// The statement reader on small scripts: what each statement leaves in the job
// data, what it echoes, and how bad or oversized input is refused.
#include "input/statements.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/jobdata.h"
#include "core/status.h"
#include "io/input.h"
#include "io/record.h"
#include "support/capture.h"

namespace tabfit::input {
namespace {

enum class Ending { normal, stop, input_error };

struct Parsed {
  JobData* job;
  std::string out;
  Ending ending = Ending::normal;
  std::string error;
};

// The job data's fields, for sending them from the child to the parent: the
// scalars and the arrays, each array with its length.
int JobData::*const kInts[] = {
    &JobData::nx,         &JobData::nj,          &JobData::nrow,       &JobData::npar,
    &JobData::ncoll,      &JobData::nboot,       &JobData::istat,      &JobData::method,
    &JobData::maxem,      &JobData::iprint,      &JobData::icov,       &JobData::ifull,
    &JobData::iodds,      &JobData::iprop,       &JobData::icase,      &JobData::bootsc,
    &JobData::ldc,        &JobData::ncolc,       &JobData::seed,       &JobData::nstatements,
    &JobData::line_model, &JobData::line_data,   &JobData::line_cells, &JobData::line_collapse,
    &JobData::line_boot,  &JobData::line_repeat, &JobData::line_first, &JobData::kind_repeat};

template <typename Put>
void send_job(const JobData& job, Put put) {
  for (auto field : kInts) put(&(job.*field), sizeof(int));
  put(&job.conv, sizeof job.conv);
  put(job.propij, sizeof job.propij);
  put(job.oddscell, sizeof job.oddscell);
  auto array = [&](const auto& v) {
    const std::size_t n = v.size();
    put(&n, sizeof n);
    put(v.data(), n * sizeof v[0]);
  };
  array(job.obs);
  array(job.filter);
  array(job.c);
  array(job.beta);
  array(job.labels);
  array(job.sel);
  array(job.scatter);
}

template <typename Get>
bool receive_job(JobData& job, Get get) {
  bool ok = true;
  for (auto field : kInts) ok = ok && get(&(job.*field), sizeof(int));
  ok = ok && get(&job.conv, sizeof job.conv) && get(job.propij, sizeof job.propij) &&
       get(job.oddscell, sizeof job.oddscell);
  auto array = [&](auto& v) {
    std::size_t n = 0;
    ok = ok && get(&n, sizeof n);
    if (!ok) return;
    v.resize(n);
    ok = get(v.data(), n * sizeof v[0]);
  };
  array(job.obs);
  array(job.filter);
  array(job.c);
  array(job.beta);
  array(job.labels);
  array(job.sel);
  array(job.scatter);
  return ok;
}

// Each script runs in a child process of its own, so that every parse starts
// with libf2c's units fresh; the child sends back its job data and how the
// reader ended, and leaves its report in a file.
Parsed parse(const std::string& script) {
  static JobData job;
  Parsed p{&job, "", Ending::normal, ""};
  char out_name[] = "/tmp/tabfit-stmt-XXXXXX";
  int out_fd = mkstemp(out_name);
  int pipefd[2];
  if (pipe(pipefd) != 0) std::abort();
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    dup2(out_fd, 1);
    set_defaults(job);
    io::testing::set_input(script);
    const Outcome outcome = readstatements(job);
    const int ending = outcome.ending == tabfit::Ending::stopped      ? 1
                       : outcome.ending == tabfit::Ending::unreadable ? 2
                                                                      : 0;
    const std::string error = outcome.message;
    io::finish();
    std::fflush(stdout);
    std::size_t len = error.size();
    auto put = [&](const void* data, std::size_t n) {
      const char* b = static_cast<const char*>(data);
      while (n > 0) {
        ssize_t w = write(pipefd[1], b, n);
        if (w <= 0) _exit(3);
        b += w;
        n -= static_cast<std::size_t>(w);
      }
    };
    put(&ending, sizeof ending);
    put(&len, sizeof len);
    put(error.data(), len);
    send_job(job, put);
    _exit(0);
  }
  close(pipefd[1]);
  auto get = [&](void* data, std::size_t n) {
    char* b = static_cast<char*>(data);
    while (n > 0) {
      ssize_t r = read(pipefd[0], b, n);
      if (r <= 0) return false;
      b += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  };
  int ending = 0;
  std::size_t len = 0;
  bool ok = get(&ending, sizeof ending) && get(&len, sizeof len);
  std::string error(ok ? len : 0, ' ');
  ok = ok && get(error.data(), len) && receive_job(job, get);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(ok && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed";
  p.ending = static_cast<Ending>(ending);
  p.error = error;
  p.out = testing::read_file(out_name);
  close(out_fd);
  unlink(out_name);
  return p;
}

std::string label(const JobData& job, int j) { return std::string(job.label(j), 10); }

TEST(Keywords, EachWordStartsItsStatementOrIsASyntaxError) {
  struct Case {
    const char* line;
    bool accepted;
    bool reads_a_value;  // the statement reads one value on the next line
  };
  const Case cases[] = {
      {"model 1 1", true, true},  {"mo 1 1", true, true},       {"mod 1 1", true, true},
      {"design 1 1", true, true}, {"Model 1 1", false, true},   {"co 1", true, false},
      {"conv 1", true, false},    {"convergence", true, false}, {"cov", false, false},
      {"coll 1", true, true},     {"collapse 1", true, true},   {"cl 1", true, true},
      {"clx 1", false, true},     {"s 1", true, true},          {"se 1", true, true},
      {"select 1", true, true},   {"set 1", true, true},        {"oddsratio", true, false},
      {"or", true, false},        {"odds", false, false},       {"!", true, false},
      {"!note", true, false},     {"rem", true, false},         {"remark", false, false},
      {"c", true, false},         {"output", true, false},      {"ou", true, false},
      {"out", false, false},      {"boot 1", true, false},      {"bs 1", true, false},
      {"prop", true, false},      {"pr", true, false},          {"case", true, false},
      {"cw", true, false},        {"fit em", true, false},      {"data 1", true, true},
      {"ce 1", true, true},       {"au 1", false, false},       {"xyz", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Parsed p = parse(std::string(c.line) + "\n" + (c.reads_a_value ? "1\n" : ""));
    EXPECT_EQ(p.ending, c.accepted ? Ending::normal : Ending::stop);
    if (!c.accepted) {
      EXPECT_NE(p.out.find("  ERROR: Syntax error in input \n  Problem is -->"), std::string::npos);
    }
  }
  // st, start and stop are the start statement: with no model it reads an empty list.
  for (const char* w : {"st", "start", "stop"}) {
    SCOPED_TRACE(w);
    Parsed p = parse(std::string("model 1 1\n1\n") + w + "\n2.5\n");
    EXPECT_EQ(p.ending, Ending::normal);
    EXPECT_EQ(p.job->beta[0], 2.5);
  }
}

TEST(Keywords, SyntaxErrorStopsAtTheStatement) {
  Parsed p = parse("rem first\nModel 2 1\ndata 2\n3 4\n");
  EXPECT_EQ(p.ending, Ending::stop);
  EXPECT_EQ(p.out, "rem first" + std::string(71, ' ') + "\nModel 2 1" + std::string(71, ' ') +
                       "\n  ERROR: Syntax error in input \n  Problem is -->Model     <--\n");
  EXPECT_EQ(p.job->nj, 0);
}

TEST(Model, ReadsRowByRowOverAnyLinesAndEchoes) {
  Parsed p = parse("model 2 3\n1 2\n3 4 5 6 7 8 9\nmodel 1 1 here\n");
  // The second model line's values begin on the line after it, so "here" is a
  // word of the statement line, never a value.
  ASSERT_EQ(p.ending, Ending::input_error);
  EXPECT_EQ(p.error, "model statement: expected 1 values, input ended after 0");
  const JobData& job = *p.job;
  EXPECT_EQ(job.istat, 2);
  EXPECT_EQ(job.design(1, 1), 1.0);
  EXPECT_EQ(job.design(1, 3), 3.0);
  EXPECT_EQ(job.design(2, 1), 4.0);
  EXPECT_EQ(job.design(2, 3), 6.0);
  EXPECT_NE(p.out.find("\n 1.0  2.0  3.0\n 4.0  5.0  6.0\n\n"), std::string::npos);
}

TEST(Model, ValuesLeftOutOfTheReadKeepTheDesign) {
  // A slash ends the read: c(2,1) keeps 3 from the first matrix.
  Parsed p = parse("model 2 2\n1 2\n3 4\nmodel 2 1\n5 /\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->design(1, 1), 5.0);
  EXPECT_EQ(p.job->design(2, 1), 3.0);
  EXPECT_EQ(p.job->design(1, 2), 2.0);
  EXPECT_NE(p.out.find(" \n 5.0\n 3.0\n\n"), std::string::npos) << p.out;

  // After a select the design is no longer the matrix as it was read: the
  // null value keeps the selected c(1,2) = 1.
  p = parse("model 2 2\n1 2 3 4\nselect 2\n2 1\nmodel 2 2\n9,,8 7\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->design(1, 1), 9.0);
  EXPECT_EQ(p.job->design(1, 2), 1.0);
  EXPECT_EQ(p.job->design(2, 1), 8.0);
  EXPECT_EQ(p.job->design(2, 2), 7.0);
  EXPECT_NE(p.out.find("\n 9.0  1.0\n 8.0  7.0\n\n"), std::string::npos) << p.out;
}

TEST(Data, ValuesSpreadOverLinesAndTheNextStatementFollows) {
  Parsed p = parse("data 4\n1 2 3\n4 99\nconv 0.5\n");
  ASSERT_EQ(p.ending, Ending::normal);
  const JobData& job = *p.job;
  EXPECT_EQ(job.nj, 4);
  EXPECT_EQ(job.istat, 2);
  EXPECT_EQ(job.obs[3], 4.0);
  EXPECT_EQ(job.obs[4], 0.0);  // 99 is skipped with the rest of its line
  EXPECT_EQ(job.conv, 0.5);
  EXPECT_NE(p.out.find("\n      1.\n      2.\n      3.\n      4.\n\nconv 0.5"), std::string::npos);
}

TEST(Labels, ContinuationLinesAndShortLines) {
  Parsed p = parse("model 1 5\n1 1 1 1 1\nlabels\na b c :\nd e\n");
  ASSERT_EQ(p.ending, Ending::normal);
  for (int j = 1; j <= 5; ++j)
    EXPECT_EQ(label(*p.job, j), std::string(1, "abcde"[j - 1]) + std::string(9, ' '));

  p = parse("model 1 5\n1 1 1 1 1\nlabels\na b c\n");
  EXPECT_EQ(label(*p.job, 3), "c         ");
  EXPECT_EQ(label(*p.job, 4), std::string(10, ' '));

  // A line with more words than are missing gives only the first ones: the colon
  // beyond them is not seen.
  p = parse("model 1 2\n1 1\nlabels\na b :\nrem\n");
  EXPECT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(label(*p.job, 2), "b         ");

  // Without a model statement one line is read and nothing is stored.
  p = parse("labels\na b\n");
  EXPECT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(label(*p.job, 1), std::string(10, ' '));

  p = parse("model 1 3\n1 1 1\nlabels\na :\n");
  EXPECT_EQ(p.ending, Ending::input_error);
  EXPECT_EQ(p.error, "labels statement: expected a label line, input ended");
}

TEST(Select, ReordersRepeatsAndKeepsLaterColumns) {
  Parsed p = parse("model 2 3\n1 2 3\n4 5 6\nselect 2\n3 3\n");
  ASSERT_EQ(p.ending, Ending::normal);
  const JobData& job = *p.job;
  EXPECT_EQ(job.npar, 2);
  EXPECT_EQ(job.sel[0], 3);
  EXPECT_EQ(job.sel[1], 3);
  EXPECT_EQ(job.design(1, 1), 3.0);
  EXPECT_EQ(job.design(2, 2), 6.0);
  EXPECT_EQ(job.design(2, 3), 6.0);  // beyond n: unchanged
  EXPECT_NE(p.out.find("\n 3  3\n\n"), std::string::npos);
}

TEST(Select, ASecondSelectChoosesAmongTheColumnsTheFirstChose) {
  // The first makes the parameters columns 3, 1, 2 of the matrix as read;
  // the second takes parameters 2 and 3 of those: columns 1 and 2.
  Parsed p = parse("model 2 3\n1 2 3\n4 5 6\nselect 3\n3 1 2\nselect 2\n2 3\n");
  ASSERT_EQ(p.ending, Ending::normal);
  const JobData& job = *p.job;
  EXPECT_EQ(job.npar, 2);
  EXPECT_EQ(job.sel[0], 1);
  EXPECT_EQ(job.sel[1], 2);
  EXPECT_EQ(job.design(1, 1), 1.0);
  EXPECT_EQ(job.design(2, 1), 4.0);
  EXPECT_EQ(job.design(1, 2), 2.0);
  EXPECT_EQ(job.design(2, 2), 5.0);
}

TEST(Seed, AWholeWordBeforeSelect) {
  Parsed p = parse("seed 2147483647\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->seed, 2147483647);
  EXPECT_EQ(p.job->npar, 0);  // not a select statement
  for (const char* bad : {"seed 0\n", "seed -5\n"}) {
    p = parse(bad);
    EXPECT_EQ(p.ending, Ending::stop) << bad;
    EXPECT_EQ(p.error, "seed statement: seed " + std::string(bad).substr(5, bad[5] == '0' ? 1 : 2) +
                           ": must lie in 1..2147483647")
        << bad;
  }
  EXPECT_EQ(parse("seed 3000000000\n").ending, Ending::input_error);
  // Longer words starting with se are still a select.
  p = parse("model 1 2\n1 2\nseeds 1\n2\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->seed, 0);
  EXPECT_EQ(p.job->sel[0], 2);
}

TEST(Script, TabsSeparateAndAByteOrderMarkIsPassedOver) {
  Parsed p = parse(
      "\xEF\xBB\xBF"
      "data\t2\n3\t4\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->nj, 2);
  EXPECT_EQ(p.job->obs[0], 3.0);
  EXPECT_EQ(p.job->obs[1], 4.0);
  EXPECT_EQ(p.out.rfind("data\t2 ", 0), 0u) << p.out;  // echoed without the mark
  // A mark anywhere else is part of the line: a syntax error.
  EXPECT_EQ(parse("rem\n\xEF\xBB\xBF"
                  "data 2\n3 4\n")
                .ending,
            Ending::stop);
}

TEST(Values, FortranFormsStayOneNumberEach) {
  // 1+2 is 1e+2, 3*4 three fours, a tab or a comma separates.
  Parsed p = parse("data 5\n1+2\t3*4 ,7\n");
  ASSERT_EQ(p.ending, Ending::normal) << p.error;
  const double want[5] = {100.0, 4.0, 4.0, 4.0, 7.0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.job->obs[i], want[i]) << i;
}

TEST(Au, AddsASinglePrecisionConstantAfterData) {
  Parsed p = parse("data 2\n1 2\nau 0.1\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->obs[0], 1.0 + 0.10000000149011612);
  EXPECT_EQ(p.job->obs[1], 2.0 + 0.10000000149011612);
  EXPECT_EQ(parse("au 0.5\ndata 1\n1\n").ending, Ending::stop);
}

TEST(Options, FitBootConvPropCaseOddsOutput) {
  Parsed p = parse("fit hybrid\n");
  EXPECT_EQ(p.job->method, 1);
  EXPECT_EQ(p.job->maxem, 0);
  p = parse("fit em\nfi\n");
  EXPECT_EQ(p.job->method, 3);
  EXPECT_EQ(p.job->maxem, 200);
  p = parse("fit em\nfit score\nfit hy 7\n");
  EXPECT_EQ(p.job->method, 1);
  EXPECT_EQ(p.job->maxem, 7);
  p = parse("fit sc\n");
  EXPECT_EQ(p.job->method, 2);

  p = parse("boot 10 em\nbs 0\n");
  EXPECT_EQ(p.job->nboot, 0);
  EXPECT_EQ(p.job->bootsc, 0);

  p = parse("conv 1e-4\n");
  EXPECT_EQ(p.job->conv, 1e-4);
  p = parse("conv\n");
  EXPECT_EQ(p.job->conv, 0.0);

  p = parse("prop 3 4\nprop 7\n");
  EXPECT_EQ(p.job->iprop, 1);
  EXPECT_EQ(p.job->propij[0], 3);
  EXPECT_EQ(p.job->propij[1], 4);
  p = parse("case 2 1\n");
  EXPECT_EQ(p.job->icase, 1);
  EXPECT_EQ(p.job->iprop, 0);
  EXPECT_EQ(p.job->propij[0], 2);

  p = parse("or\n");
  EXPECT_EQ(p.job->iodds, 1);
  EXPECT_EQ(p.job->oddscell[3], 4);
  p = parse("oddsratio 5 6 7 8\n");
  EXPECT_EQ(p.job->oddscell[0], 5);
  EXPECT_EQ(p.job->oddscell[3], 8);

  p = parse("output print=2 print=1\n");
  EXPECT_EQ(p.job->iprint, 1);
  EXPECT_EQ(p.job->icov, 0);
  p = parse("output print=3 a b correlations\n");  // word 5 is ignored
  EXPECT_EQ(p.job->iprint, 0);
  EXPECT_EQ(p.job->icov, 0);
  p = parse("ou cov\n");
  EXPECT_EQ(p.job->icov, 1);
}

TEST(Cells, SetsTheFilterAndTheFullTable) {
  Parsed p = parse("cells 3\n1 1 2\ncollapse 0\n1 2 3\n");
  ASSERT_EQ(p.ending, Ending::normal);
  const JobData& job = *p.job;
  EXPECT_EQ(job.ifull, 1);
  EXPECT_EQ(job.nx, 3);
  EXPECT_EQ(job.istat, 4);
  EXPECT_EQ(job.filter[2], 2);
  EXPECT_EQ(job.ncoll, 3);  // collapse 0 takes nx
  EXPECT_EQ(job.scatter[2], 3);
}

TEST(Collapse, CountZeroBeforeCellsReadsAnEmptyList) {
  // The empty read consumes the line after the statement.
  Parsed p = parse("coll 0\nModel is skipped\nconv 2\n");
  ASSERT_EQ(p.ending, Ending::normal);
  EXPECT_EQ(p.job->ncoll, 0);
  EXPECT_EQ(p.job->conv, 2.0);
  EXPECT_EQ(p.out.find("Model"), std::string::npos);
}

TEST(Bounds, OversizedCountsAndCellNumbersAreRefused) {
  struct Case {
    const char* script;
    const char* problem;  // what the second record says after the keyword
  };
  const Case cases[] = {
      {"model 20001 1\n", "rows 20001, at most 20000"},
      {"model 1 1001\n", "parameters 1001, at most 1000"},
      {"model -1 2\n", "rows -1, must not be negative"},
      {"data 20001\n", "cells 20001, at most 20000"},
      {"data -3\n", "cells -3, must not be negative"},
      {"cells 20001\n", "cells 20001, at most 20000"},
      {"cells 2\n1 101\n", "filter element 101, must lie in 1..100"},
      {"cells 2\n0 1\n", "filter element 0, must lie in 1..100"},
      {"select 1001\n", "count 1001, at most 1000"},
      {"select 2\n1 101\n", "column 101, must lie in 1..100"},
      {"select 1\n0\n", "column 0, must lie in 1..100"},
      {"collapse 20001\n", "count 20001, at most 20000"},
      {"prop 0 2\n", "cell 0, must lie in 1..100"},
      {"case 1 101\n", "cell 101, must lie in 1..100"},
      {"oddsratio 1 2 101 4\n", "cell 101, must lie in 1..100"},
      {"or -1 2 3 4\n", "cell -1, must lie in 1..100"},
      {"boot -1\n", "samples -1, must not be negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Parsed p = parse(c.script);
    EXPECT_EQ(p.ending, Ending::stop);
    EXPECT_NE(p.out.find("  ERROR: Value out of range in input \n  Problem is -->"),
              std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find(std::string("<-- ") + c.problem + "\n"), std::string::npos) << p.out;
  }
  // At the limits everything is accepted.
  EXPECT_EQ(parse("cells 1\n100\nselect 1\n100\nprop 100 1\nor 1 2 3 100\n").ending,
            Ending::normal);
  EXPECT_EQ(parse("data 100\n" + std::string(200, ' ') + "\n" +
                  [] {
                    std::string v;
                    for (int i = 0; i < 100; ++i) v += "1 ";
                    return v + "\n";
                  }())
                .ending,
            Ending::normal);
}

TEST(InputErrors, EndOfInputAndBadNumbers) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"data 6\n1 2 3 4\n", "data statement: expected 6 values, input ended after 4"},
      {"model 2 2\n1\n", "model statement: expected 4 values, input ended after 1"},
      {"data 3\n1 x 3\n", "data statement: expected 3 numbers; value 2, 'x', is not a number"},
      {"cells 2\n1 2.0\n",
       "cells statement: expected 2 integers; value 2, '2.0', is not an integer"},
      // Characters that do not make one number are one bad value, not two numbers.
      {"data 4\n10 20.5.5 30 40\n",
       "data statement: expected 4 numbers; value 2, '20.5.5', is not a number"},
      {"data 3\n1.2.3 0.5e1.5 7\n",
       "data statement: expected 3 numbers; value 1, '1.2.3', is not a number"},
      {"data 2\n4 0.5e1.5\n",
       "data statement: expected 2 numbers; value 2, '0.5e1.5', is not a number"},
      {"model 2 1\n1q2\n1\n",
       "model statement: expected 2 numbers; value 1, '1q2', is not a number"},
      {"data 2\n3 2x\n", "data statement: expected 2 numbers; value 2, '2x', is not a number"},
      {"data two\n", "data statement: word 2 'two' is not an integer"},
      {"conv fast\n", "conv statement: word 2 'fast' is not a number"},
      // a word is read whole, as a value of a matrix is
      {"conv 1e-3x\n", "conv statement: word 2 '1e-3x' is not a number"},
      {"conv 0x10\n", "conv statement: word 2 '0x10' is not a number"},
      {"boot 5x\n", "boot statement: word 2 '5x' is not an integer"},
      {"seed 12ab\n", "seed statement: word 2 '12ab' is not an integer"},
      {"fit hybrid 9q\n", "fit statement: word 3 '9q' is not an integer"},
      {"oddsratio 1 2 3 4z\n", "oddsratio statement: word 5 '4z' is not an integer"},
      {"model 1 1\n1\nstart\n", "start statement: expected 1 values, input ended after 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Parsed p = parse(c.script);
    EXPECT_EQ(p.ending, Ending::input_error);
    EXPECT_EQ(p.error, c.error);
  }
  // A count of 0 at the very end of the input is no error.
  EXPECT_EQ(parse("data 0").ending, Ending::normal);
}

TEST(LineEnds, CrLfAndAMissingFinalNewlineReadAsPlainLines) {
  const std::string plain = "model 1 1\n1\ndata 1\n5\noutput print=1\n";
  const std::string crlf = "model 1 1\r\n1\r\ndata 1\r\n5\r\noutput print=1\r\n";
  const std::string unterminated = "model 1 1\n1\ndata 1\n5\noutput print=1";
  const std::string crlf_unterminated = "model 1 1\r\n1\r\ndata 1\r\n5\r\noutput print=1\r";
  Parsed a = parse(plain);
  const std::string expected = a.out;
  ASSERT_EQ(a.ending, Ending::normal);
  for (const std::string& script : {crlf, unterminated, crlf_unterminated}) {
    Parsed p = parse(script);
    EXPECT_EQ(p.ending, Ending::normal);
    EXPECT_EQ(p.out, expected);
    EXPECT_EQ(p.job->iprint, 1);
    EXPECT_EQ(p.job->obs[0], 5.0);
  }
  // A CR that does not end a line stays part of its word.
  Parsed p = parse("rem\r x\n");
  EXPECT_EQ(p.ending, Ending::stop);
}

// Echoes of a job larger than 100 cells: the data echo takes the width of its
// widest count (1e8: f10.0 for every line), the filter echo that of its widest
// cell number (101: i3), 26 to a line with a blank between.
TEST(Echo, FieldsWidenInALargerJob) {
  std::string script = "data 101\n100000000\n";
  for (int i = 2; i <= 101; ++i) script += "1\n";
  script += "cells 101\n";
  for (int i = 1; i <= 101; ++i) script += std::to_string(i) + "\n";
  Parsed p = parse(script);
  ASSERT_EQ(p.ending, Ending::normal) << p.error;
  std::string data = "100000000.\n";
  for (int i = 2; i <= 101; ++i) data += "        1.\n";
  EXPECT_NE(p.out.find("\n" + data + "\ncells 101"), std::string::npos) << p.out;
  std::string filter;
  for (int i = 1; i <= 101; ++i) {
    const std::string n = std::to_string(i);
    filter += std::string(3 - n.size(), ' ') + n + (i % 26 == 0 || i == 101 ? "\n" : " ");
  }
  EXPECT_NE(p.out.find("\n" + filter + "\n"), std::string::npos) << p.out;
  EXPECT_EQ(p.out.find('*'), std::string::npos);
}

}  // namespace
}  // namespace tabfit::input
