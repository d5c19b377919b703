// One version, the project's (CMakeLists.txt): the header the build writes
// from it, the report's banner, the JSON document and the manual pages carry
// the same (--version: scripts_test).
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

TEST(Version, TheReportAndTheDocumentSayIt) {
  const RunResult report = run_program(TABFIT_BINARY, kJob);
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string line = "\n| Version: " + std::string(kVersion) + " (";
  EXPECT_NE(report.out.find(line), std::string::npos) << report.out;

  const RunResult json = run_json(kJob);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["program"]["version"], kVersion);
}

// Every "tabfit N.N" of a manual page, its .TH line among them, is the version.
TEST(Version, TheManualPagesNameIt) {
  for (const char* page : {"tabfit.1", "tabfit-design.1"}) {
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
