// Running tabfit-compare with arguments in the source tree, and reading its
// JSON document.
#ifndef TABFIT_TESTS_COMPARE_RUN_H
#define TABFIT_TESTS_COMPARE_RUN_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/documents.h"

namespace tabfit::testing {

// A directory of a test's own for the tables it writes, removed with them.
class TempDir {
 public:
  TempDir() : ok_(mkdtemp(name_) != nullptr) {}
  ~TempDir() {
    for (const std::string& f : files_) std::remove(f.c_str());
    if (ok_) rmdir(name_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  bool ok() const { return ok_; }
  // The path of a file name in it, removed at the end.
  std::string file(const std::string& name) {
    files_.push_back(std::string(name_) + "/" + name);
    return files_.back();
  }
  // That file, holding text.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

 private:
  char name_[32] = "/tmp/tabfit-compare-XXXXXX";
  bool ok_;
  std::vector<std::string> files_;
};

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

// The document of a run with --format=json added, kept for the schema's check
// (support/documents.h); an empty object if the output does not parse.
inline nlohmann::ordered_json compare_json(std::vector<std::string> args,
                                           RunResult* run = nullptr) {
  args.push_back("--format=json");
  RunResult r = run_compare(args);
  if (run != nullptr) *run = r;
  keep_document(r.out);
  return nlohmann::ordered_json::parse(r.out, nullptr, false);
}

}  // namespace tabfit::testing

#endif
