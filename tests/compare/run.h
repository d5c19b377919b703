// Running tabfit-compare with arguments in the source tree, and reading its
// JSON document.
#ifndef TABFIT_TESTS_COMPARE_RUN_H
#define TABFIT_TESTS_COMPARE_RUN_H

#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::testing {

// prepare: called in the child first (standard output redirected, say).
inline RunResult run_compare(const std::vector<std::string>& args,
                             const std::function<void()>& prepare = nullptr) {
  return run_in_child("", [&] {
    if (prepare) prepare();
    if (chdir(TABFIT_SOURCE_DIR) != 0) return 126;
    std::vector<char*> argv{const_cast<char*>(TABFIT_COMPARE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TABFIT_COMPARE_BINARY, argv.data());
    return 127;
  });
}

// The document of a run with --format=json added; an empty object if the
// output does not parse.
inline nlohmann::ordered_json compare_json(std::vector<std::string> args,
                                           RunResult* run = nullptr) {
  args.push_back("--format=json");
  RunResult r = run_compare(args);
  if (run != nullptr) *run = r;
  return nlohmann::ordered_json::parse(r.out, nullptr, false);
}

}  // namespace tabfit::testing

#endif
