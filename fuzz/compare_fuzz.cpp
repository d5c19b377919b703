// libFuzzer harness of tabfit-compare's whole run: the input's first line is
// its command line (words split at blanks, at most 24), the rest the CSV
// table that --data names. Every option is taken as given but those that
// write files or start work of unbounded length (--plot, --plot-model,
// --plot-values, --posterior, --simulate, --threads, --starts), which are
// dropped. The run ends in a status and one line, or its analysis: a crash,
// a sanitizer report or an exception out of the front end's guard is a
// finding, as is a run beyond the fuzzer's -timeout.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "compare/program.h"
#include "core/frontend.h"

namespace {

bool dropped(const std::string& word) {
  for (const char* name : {"--plot", "--plot-model", "--plot-values", "--posterior", "--simulate",
                           "--threads", "--starts"}) {
    const std::string n(name);
    if (word == n || word.rfind(n + "=", 0) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  const std::string line = input.substr(0, nl);
  const std::string csv = nl == std::string::npos ? "" : input.substr(nl + 1);
  {
    std::ofstream out("fuzz.csv", std::ios::binary | std::ios::trunc);
    out << csv;
  }
  std::vector<std::string> tokens;
  std::string word;
  for (std::size_t k = 0; k <= line.size() && tokens.size() < 24; ++k) {
    if (k < line.size() && line[k] != ' ') {
      word += line[k];
    } else if (!word.empty()) {
      tokens.push_back(word);
      word.clear();
    }
  }
  std::vector<std::string> words{"tabfit-compare", "--data", "fuzz.csv"};
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!dropped(tokens[k])) {
      words.push_back(tokens[k]);
    } else if (tokens[k].find('=') == std::string::npos && tokens[k] != "--plot-values") {
      ++k;  // and its value
    }
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const tabfit::Frontend front("tabfit-compare");
  const int status = front.guard(
      [&] { return tabfit::compare::run_compare(static_cast<int>(words.size()), argv.data()); });
  if (status < 0 || status > 3) std::abort();
  return 0;
}
