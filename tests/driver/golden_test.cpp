// Whole reports: the program (with its clock frozen) on every job script of
// tests/cases/ and of the shared acceptance cases, compared byte for byte with
// the expected report after masking the date, the build note and the elapsed
// time. NAME.status holds the exit status where it is not 0; NAME.err, where
// it exists, the exact standard error, which is otherwise empty for status 0
// and one line for the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::testing {
namespace {

struct GoldenCase {
  std::string dir;
  std::string name;
};

std::vector<GoldenCase> find_cases() {
  std::vector<GoldenCase> cases;
  for (const std::string& dir :
       {std::string(TABFIT_SOURCE_DIR) + "/tests/cases", std::string(TABFIT_SHARED_CASES)}) {
    for (const std::string& name : job_names(dir)) cases.push_back({dir, name});
  }
  return cases;
}

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.dir << "/" << c.name; }

bool exists(const std::string& path) { return std::ifstream(path).good(); }

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ReportMatches) {
  const GoldenCase& c = GetParam();
  const std::string base = c.dir + "/" + c.name;
  ASSERT_TRUE(exists(base + ".out")) << "no expected report for " << base;
  RunResult r = run_program(TABFIT_FIXED_CLOCK_BINARY, read_file(base + ".tab"));
  const std::string actual = mask_report(r.out);
  const std::string expected = read_file(base + ".out");
  if (actual != expected) {
    std::ofstream(c.name + ".fail") << actual;  // beside the test, for a diff
  }
  EXPECT_EQ(actual, expected) << "report of " << base << " differs";
  int status = 0;
  if (exists(base + ".status")) status = std::stoi(read_file(base + ".status"));
  EXPECT_EQ(r.status, status);
  if (exists(base + ".err")) {
    EXPECT_EQ(r.err, read_file(base + ".err"));
  } else if (status == 0) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err.rfind("tabfit: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n') << r.err;
  }
}

// Without the shared cases only the project's own are compared: say so.
TEST(Golden, SharedCasesAreCompared) { TABFIT_SKIP_WITHOUT_SHARED_CASES(); }

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(find_cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           const bool shared = info.param.dir == TABFIT_SHARED_CASES;
                           return (shared ? "shared_" : "") + n;
                         });

}  // namespace
}  // namespace tabfit::testing
