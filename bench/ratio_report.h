// The report of a benchmark program: Google Benchmark's console output, then
// a table that sets each measured figure beside the literal evaluation of the
// same thing, measured in the same run, as a ratio.
//
// Benchmarks are named "what/problem/variant"; the variant "literal" is the
// reference, and every other variant of the same "what/problem" is shown
// against it. With repetitions the medians are used, else the single runs.
//
//   int main(int argc, char** argv) { return tabfit::bench::run_benchmarks(argc, argv); }
#ifndef TABFIT_BENCH_RATIO_REPORT_H
#define TABFIT_BENCH_RATIO_REPORT_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tabfit::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : benchmark::ConsoleReporter(benchmark::ConsoleReporter::OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool aggregate = r.run_type == Run::RT_Aggregate;
      if (aggregate && r.aggregate_name != "median") continue;
      if (!aggregate && r.repetitions > 1) continue;
      const double seconds =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string name = r.run_name.function_name;
      const std::size_t cut = name.rfind('/');
      if (cut == std::string::npos) continue;
      const std::string what = name.substr(0, cut);
      if (times_.find(what) == times_.end()) order_.push_back({r.family_index, what});
      times_[what].push_back({name.substr(cut + 1), seconds});
    }
  }

  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    std::printf("\n%-44s %-12s %14s %14s %9s\n", "benchmark", "variant", "time", "literal",
                "ratio");
    // In the order of registration, whatever order the runs were interleaved in.
    std::sort(order_.begin(), order_.end());
    for (const auto& entry : order_) {
      const std::string& what = entry.second;
      const auto& variants = times_[what];
      double literal = 0.0;
      for (const auto& v : variants) {
        if (v.first == "literal") literal = v.second;
      }
      for (const auto& v : variants) {
        if (v.first == "literal" && variants.size() > 1) continue;
        std::printf("%-44s %-12s %14s", what.c_str(), v.first.c_str(), format(v.second).c_str());
        if (literal > 0.0 && v.first != "literal") {
          std::printf(" %14s %8.1fx\n", format(literal).c_str(), literal / v.second);
        } else {
          std::printf(" %14s %9s\n", "-", "-");
        }
      }
    }
    std::fflush(stdout);
  }

 private:
  static std::string format(double seconds) {
    char buf[32];
    if (seconds >= 1.0) {
      std::snprintf(buf, sizeof buf, "%.3f s", seconds);
    } else if (seconds >= 1e-3) {
      std::snprintf(buf, sizeof buf, "%.3f ms", seconds * 1e3);
    } else {
      std::snprintf(buf, sizeof buf, "%.2f us", seconds * 1e6);
    }
    return buf;
  }

  std::vector<std::pair<std::int64_t, std::string>> order_;
  std::map<std::string, std::vector<std::pair<std::string, double>>> times_;
};

inline int run_benchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tabfit::bench

#endif
