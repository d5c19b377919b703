// Whole reports under the two evaluations of the scoring products: every job
// of tests/cases and of the acceptance cases, and bootstrap jobs on an incomplete
// table (zero count, an observed cell that receives no complete cell,
// parameters without a finite estimate; one of them traced), run with the
// clock frozen, must give the same report to the byte under the literal and
// the structured evaluation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/jobdata.h"
#include "driver/runjob.h"
#include "driver/workspace.h"
#include "fit/scorefit.h"
#include "support/capture.h"

namespace {

using tabfit::fit::ScoreEvaluation;
using tabfit::testing::read_file;

long long fixed_clock() { return 1000000000LL; }

tabfit::JobData job;
tabfit::driver::Workspace work;

using Report = tabfit::testing::RunResult;

// The job in a child process (the run ends the record layer's units, and a
// stop ends the run), with the given evaluation.
Report run_job(const std::string& script, ScoreEvaluation evaluation) {
  return tabfit::testing::run_in_child(script, [&] {
    work.fit.routines.score.evaluation = evaluation;
    return tabfit::driver::runjob(job, work, fixed_clock);
  });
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
       {std::string(TABFIT_SOURCE_DIR) + "/tests/cases", std::string(TABFIT_ACCEPTANCE_CASES)}) {
    for (const std::string& name : tabfit::testing::job_names(dir)) {
      paths.push_back(dir + "/" + name + ".tab");
    }
  }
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
  expect_same_reports(std::string(kIncomplete) + "fit scoring\nboot 40 em\n",
                      "scoring, boot by EM");
}

}  // namespace
