// Whole reports: the program (with its clock frozen) on every job script of
// tests/cases/ and of the acceptance cases (tests/acceptance/), compared byte
// for byte with the expected report after masking the date, the build note and
// the elapsed time. NAME.status holds the exit status where it is not 0;
// NAME.err, where it exists, the exact standard error, which is otherwise empty
// for status 0 and one line for the others. The acceptance cases are a copy of
// the shared ones beside the project: where those exist, the two must agree.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iostream>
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
       {std::string(TABFIT_SOURCE_DIR) + "/tests/cases", std::string(TABFIT_ACCEPTANCE_CASES)}) {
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

// The names of the files in dir, sorted.
std::vector<std::string> file_names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      struct stat st;
      const std::string name = e->d_name;
      if (stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The tree's acceptance cases are the shared ones, file for file and byte for
// byte; without the shared copy the tree's alone are compared.
TEST(Golden, AcceptanceCasesAreTheSharedOnes) {
  const std::vector<std::string> tree = file_names(TABFIT_ACCEPTANCE_CASES);
  ASSERT_FALSE(job_names(TABFIT_ACCEPTANCE_CASES).empty()) << "no job in " TABFIT_ACCEPTANCE_CASES;
  struct stat st;
  if (stat(TABFIT_SHARED_CASES, &st) != 0) {
    std::cout << "no shared cases in " TABFIT_SHARED_CASES "; the tree's copy alone is compared\n";
    return;
  }
  const std::vector<std::string> shared = file_names(TABFIT_SHARED_CASES);
  for (const std::string& name : shared) {
    if (!std::binary_search(tree.begin(), tree.end(), name)) {
      ADD_FAILURE() << name << " is missing from " TABFIT_ACCEPTANCE_CASES;
    } else if (read_file(std::string(TABFIT_ACCEPTANCE_CASES) + "/" + name) !=
               read_file(std::string(TABFIT_SHARED_CASES) + "/" + name)) {
      ADD_FAILURE() << name << " differs between the tree and the shared copy";
    }
  }
  for (const std::string& name : tree) {
    if (!std::binary_search(shared.begin(), shared.end(), name)) {
      ADD_FAILURE() << name << " is not one of the shared cases in " TABFIT_SHARED_CASES;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(find_cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           const bool acceptance = info.param.dir == TABFIT_ACCEPTANCE_CASES;
                           return (acceptance ? "acceptance_" : "") + n;
                         });

}  // namespace
}  // namespace tabfit::testing
