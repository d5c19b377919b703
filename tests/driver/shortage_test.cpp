// A job whose storage runs short under an address-space limit: every limit
// gives either the report of the job as it runs without one (fewer threads
// change no figure) or the one-line refusal of the step whose storage cannot
// be had, in status 1. Never a fault of the fit, an abort or "out of memory".
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/sanitized.h"

namespace tabfit::testing {
namespace {

// Independence in an a x b table by dummy coding, counts (7i + 3j) mod 11 + 1,
// fitted by the method named.
std::string independence_job(int a, int b, const std::string& method) {
  const auto zeros = [](int n) { return n > 0 ? " " + std::to_string(n) + "*0" : std::string(); };
  std::string s =
      "fit " + method + "\nmodel " + std::to_string(a * b) + " " + std::to_string(a + b - 1) + "\n";
  for (int i = 0; i < a; ++i) {
    for (int j = 0; j < b; ++j) {
      s += "1";
      s += i == 0 ? zeros(a - 1) : zeros(i - 1) + " 1" + zeros(a - 1 - i);
      s += j == 0 ? zeros(b - 1) : zeros(j - 1) + " 1" + zeros(b - 1 - j);
      s += "\n";
    }
  }
  s += "data " + std::to_string(a * b) + "\n";
  for (int i = 0; i < a; ++i) {
    for (int j = 0; j < b; ++j) s += std::to_string((7 * i + 3 * j) % 11 + 1) + "\n";
  }
  return s;
}

RunResult run_within(const std::string& script, rlim_t mb) {
  return run_in_child(script, [mb] {
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = mb << 20;
    setrlimit(RLIMIT_AS, &lim);
    execl(TABFIT_FIXED_CLOCK_BINARY, TABFIT_FIXED_CLOCK_BINARY, static_cast<char*>(nullptr));
    return 127;
  });
}

bool one_line(const std::string& s) { return !s.empty() && s.find('\n') == s.size() - 1; }

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// 3000 cells and 309 parameters, beyond the designed sizes, where scoring's
// matrices are as large as the design. Each megabyte from 12 to 96 is tried,
// which covers the limits where the design itself is refused, where the fit's
// storage is, and where the job runs.
TEST(Shortage, EveryLimitGivesTheReportOrTheRefusalOfItsStep) {
#ifdef TABFIT_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers need more address space than the cases allow";
#endif
  for (const char* method : {"em", "score"}) {
    SCOPED_TRACE(method);
    const std::string job = independence_job(10, 300, method);
    const RunResult reference = run_program(TABFIT_FIXED_CLOCK_BINARY, job);
    ASSERT_EQ(reference.status, 0) << reference.err;
    // the closed form of independence: G2 = 2 sum n log(n N / (n(i+) n(+j)))
    ASSERT_NE(reference.out.find("Gibbs Chi-square = 5516.92"), std::string::npos);

    std::vector<rlim_t> limits;
    for (rlim_t mb = 12; mb <= 96; ++mb) limits.push_back(mb);
    std::vector<RunResult> runs(limits.size());
    const std::size_t width = 8;
    for (std::size_t from = 0; from < limits.size(); from += width) {
      std::vector<std::future<RunResult>> batch;
      for (std::size_t k = from; k < limits.size() && k < from + width; ++k) {
        batch.push_back(std::async(std::launch::async, run_within, job, limits[k]));
      }
      for (std::size_t k = 0; k < batch.size(); ++k) runs[from + k] = batch[k].get();
    }

    int whole = 0, fit_refused = 0;
    for (std::size_t k = 0; k < limits.size(); ++k) {
      SCOPED_TRACE(std::to_string(limits[k]) + " MB");
      const RunResult& r = runs[k];
      ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << r.err;
      if (r.status == 0) {
        ++whole;
        EXPECT_EQ(r.out, reference.out);
        EXPECT_EQ(r.err, reference.err);
        continue;
      }
      EXPECT_TRUE(one_line(r.err)) << r.err;
      EXPECT_TRUE(ends_with(r.err, "cannot be had\n")) << r.err;
      if (r.err ==
          "tabfit: the storage for the fit of 3000 cells and 309 parameters cannot be "
          "had\n") {
        ++fit_refused;
        EXPECT_NE(r.out.find("\n Error: the storage for the fit of 3000 cells and 309 "
                             "parameters cannot be had\n"),
                  std::string::npos);
      }
    }
    // the limits reached both the fit's shortage and the whole job
    EXPECT_GT(whole, 0);
    EXPECT_GT(fit_refused, 0);
  }
}

}  // namespace
}  // namespace tabfit::testing
