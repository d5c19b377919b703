// One version, the project's (CMakeLists.txt): the header the build writes
// from it, the report's banner, the JSON documents, the --version line of
// each of the three commands and their manual pages carry the same (--version
// on a full disk: scripts_test, design/hostile_test, compare/program_test).
#include "core/version.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/capture.h"

namespace tabfit::testing {
namespace {

const std::string kJob = "model 2 1\n1\n1\ndata 2\n3 4\n";

RunResult run_json(const std::string& script) {
  return run_in_child(script, [&] {
    execl(TABFIT_BINARY, TABFIT_BINARY, "--format=json", static_cast<char*>(nullptr));
    return 127;
  });
}

TEST(Version, IsTheProjectVersion) {
  const std::string cmake = read_file(std::string(TABFIT_SOURCE_DIR) + "/CMakeLists.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(tabfit VERSION ([0-9.]+))")));
  EXPECT_EQ(m[1].str(), kVersion);
}

// Every command answers --version with "NAME VERSION" alone, whatever else
// its command line would need (tabfit-design and tabfit-compare require
// --model), and the other words of the line are not looked at.
TEST(Version, EveryCommandSaysItInOneLine) {
  const struct {
    const char* path;
    const char* name;
  } commands[] = {{TABFIT_BINARY, "tabfit"},
                  {TABFIT_DESIGN_BINARY, "tabfit-design"},
                  {TABFIT_COMPARE_BINARY, "tabfit-compare"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_in_child("", [&] {
      execl(c.path, c.path, "--version", static_cast<char*>(nullptr));
      return 127;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(c.name) + " " + kVersion + "\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(Version, TheReportAndTheDocumentsSayIt) {
  const RunResult report = run_program(TABFIT_BINARY, kJob);
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string line = "\n| Version: " + std::string(kVersion) + " (";
  EXPECT_NE(report.out.find(line), std::string::npos) << report.out;

  const RunResult json = run_json(kJob);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["program"]["version"], kVersion);

  const std::string csv = "A,n\na,3\nb,4\n";
  const RunResult compare = run_in_child(csv, [] {
    execl(TABFIT_COMPARE_BINARY, TABFIT_COMPARE_BINARY, "--data", "/dev/stdin", "--model", "A",
          "--format", "json", static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(compare.status, 0) << compare.err;
  const nlohmann::json compared = nlohmann::json::parse(compare.out);
  EXPECT_EQ(compared["program"]["name"], "tabfit-compare");
  EXPECT_EQ(compared["program"]["version"], kVersion);
}

// Every "tabfit N.N" of a manual page, its .TH line among them, is the version.
TEST(Version, TheManualPagesNameIt) {
  for (const char* page : {"tabfit.1", "tabfit-design.1", "tabfit-compare.1"}) {
    SCOPED_TRACE(page);
    const std::string text = read_file(std::string(TABFIT_SOURCE_DIR) + "/" + page);
    const std::regex versions(R"(tabfit ([0-9]+(\.[0-9]+)+))");
    int found = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), versions), end; it != end; ++it) {
      EXPECT_EQ((*it)[1].str(), kVersion) << it->str();
      ++found;
    }
    EXPECT_GE(found, 1);
    const std::string th = text.substr(0, text.find('\n'));
    EXPECT_EQ(th.rfind(".TH ", 0), 0u) << th;
    EXPECT_NE(th.find(std::string("\"tabfit ") + kVersion + "\""), std::string::npos) << th;
  }
}

}  // namespace
}  // namespace tabfit::testing
