// The documents the tests produce, kept for the schema's check: when
// TABFIT_DOCUMENTS names a directory (ctest sets it for every test; see
// tests/CMakeLists.txt), keep_document writes each output that parses as a
// JSON object there, under a name of its own, and the test schema.dropped,
// run after every test that drops one, validates them all against
// doc/tabfit.schema.json. Output that is not a document (an error, a
// document cut short on purpose) is not kept; run by hand, nothing is.
#ifndef TABFIT_TESTS_SUPPORT_DOCUMENTS_H
#define TABFIT_TESTS_SUPPORT_DOCUMENTS_H

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace tabfit::testing {

inline void keep_document(const std::string& out) {
  const char* dir = std::getenv("TABFIT_DOCUMENTS");
  if (dir == nullptr || *dir == '\0') return;
  const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
  if (!doc.is_object()) return;
  static std::atomic<int> count{0};
  const std::string path =
      std::string(dir) + "/" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".json";
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace tabfit::testing

#endif
