// Whole reports under the two evaluations of the scoring products: every job
// of tests/cases and of the shared cases, and bootstrap jobs on an incomplete
// table (zero count, an observed cell that receives no complete cell,
// parameters without a finite estimate; one of them traced), run with the
// clock frozen, must give the same report to the byte under the literal and
// the structured evaluation.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/jobdata.h"
#include "driver/runjob.h"
#include "fit/scorefit.h"
#include "support/capture.h"

namespace {

using tabfit::fit::ScoreEvaluation;
using tabfit::testing::read_file;

long fixed_clock() { return 1000000000L; }

tabfit::JobData job;

struct Report {
  std::string out;
  std::string err;
  int status = -1;
};

// The job in a child process (the run ends the record layer's units, and a
// stop ends the run), with the given evaluation.
Report run_job(const std::string& script, ScoreEvaluation evaluation) {
  char in_name[] = "/tmp/tabfit-eval-in-XXXXXX";
  char out_name[] = "/tmp/tabfit-eval-out-XXXXXX";
  char err_name[] = "/tmp/tabfit-eval-err-XXXXXX";
  const int in_fd = mkstemp(in_name);
  const int out_fd = mkstemp(out_name);
  const int err_fd = mkstemp(err_name);
  Report r;
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 ||
      write(in_fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
    ADD_FAILURE() << "cannot write the temporary files";
    return r;
  }
  lseek(in_fd, 0, SEEK_SET);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    tabfit::fit::select_score_evaluation(evaluation);
    const int status = tabfit::driver::runjob(job, fixed_clock);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  close(in_fd);
  close(out_fd);
  close(err_fd);
  r.out = read_file(out_name);
  r.err = read_file(err_name);
  unlink(in_name);
  unlink(out_name);
  unlink(err_name);
  return r;
}

void expect_same_reports(const std::string& script, const std::string& what) {
  SCOPED_TRACE(what);
  const Report literal = run_job(script, ScoreEvaluation::literal);
  const Report structured = run_job(script, ScoreEvaluation::structured);
  EXPECT_FALSE(structured.out.empty());
  EXPECT_EQ(literal.out, structured.out);
  EXPECT_EQ(literal.err, structured.err);
  EXPECT_EQ(literal.status, structured.status);
}

std::vector<std::string> job_scripts() {
  std::vector<std::string> paths;
  for (const std::string& dir :
       {std::string(TABFIT_SOURCE_DIR) + "/tests/cases", std::string(TABFIT_SHARED_CASES)}) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) continue;
    while (dirent* e = readdir(d)) {
      const std::string f = e->d_name;
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".tab") == 0) paths.push_back(dir + "/" + f);
    }
    closedir(d);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A 3 x 4 table observed with some cells summed, a zero count and an eighth
// observed cell that receives no complete cell; two of its parameters have no
// finite estimate.
const char kIncomplete[] =
    "model 12 7\n"
    "1 0 0 0 0 0 0\n1 0 0 1 0 0 0\n1 0 0 0 1 0 0\n1 0 0 0 0 1 0\n"
    "1 1 0 0 0 0 0\n1 1 0 1 0 0 1\n1 1 0 0 1 0 0\n1 1 0 0 0 1 0\n"
    "1 0 1 0 0 0 0\n1 0 1 1 0 0 0\n1 0 1 0 1 0 0\n1 0 1 0 0 1 0\n"
    "data 8\n31 12 17 25 0 19 40 7\n"
    "cells 12\n1 1 2 3 4 4 5 6 7 7 2 6\n"
    "collapse 12\n1 2 1 2 1 2 3 4 3 4 3 4\n"
    "oddsratio 1 2 3 4\nprop 1 2\n";

TEST(EvaluationReports, JobScriptsGiveTheSameReport) {
  const std::vector<std::string> paths = job_scripts();
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) expect_same_reports(read_file(path), path);
}

TEST(EvaluationReports, BootstrapOnAnIncompleteTableGivesTheSameReport) {
  expect_same_reports(std::string(kIncomplete) + "boot 200\n", "boot 200");
  expect_same_reports(std::string(kIncomplete) + "output print=1 cov\nboot 15\n",
                      "boot 15, traced");
  expect_same_reports(std::string(kIncomplete) + "fit scoring\nboot 40 em\n", "scoring, boot by EM");
}

}  // namespace
