// Running tabfit-design with arguments in a directory, and tabfit on the
// script it writes.
#ifndef TABFIT_TESTS_DESIGN_RUN_H
#define TABFIT_TESTS_DESIGN_RUN_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::testing {

inline const std::string kDesignData = std::string(TABFIT_SOURCE_DIR) + "/tests/design/data";

// A directory of the test's own under the temporary directory, so that tests
// run side by side (and runs of several builds) never share their files.
inline std::string own_dir(const std::string& name) {
  std::string pattern = ::testing::TempDir() + "/" + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return ::testing::TempDir();
  return pattern;
}

// tabfit-design with args, run in dir, with input on standard input;
// prepare, if given, runs in the child first (limits, its standard output).
inline RunResult run_design(const std::vector<std::string>& args, const std::string& dir,
                            const std::string& input = "",
                            const std::function<void()>& prepare = nullptr) {
  return run_in_child(input, [&] {
    if (prepare) prepare();
    if (chdir(dir.c_str()) != 0) return 126;
    std::vector<char*> argv{const_cast<char*>(TABFIT_DESIGN_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TABFIT_DESIGN_BINARY, argv.data());
    return 127;
  });
}

}  // namespace tabfit::testing

#endif
