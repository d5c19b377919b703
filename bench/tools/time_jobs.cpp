// tabfit-bench-jobs --tabfit PATH --runner PATH [--reps N] [--baseline PATH] JOB.tab...
//
// For each job script: the same program with the structured (the default)
// and with the literal evaluation of the scoring products, both with the clock
// frozen (tabfit-bench-run --fixed-clock, with and without --literal), so that
// both draw the same bootstrap samples and do the same work; run alternately
// N times (default 3). Printed: the median wall-clock times and their ratio,
// and the peak resident memory (ru_maxrss of the child) of the program (the
// larger of PATH of tabfit, run once on the samples of its own clock, and the
// structured runs) and of the literal evaluation. The reports of the two evaluations must be
// identical to the byte, bootstrap included. Exit status 1 when a report differs or a run fails.
// With --baseline, the runs of the literal evaluation are runs of the runner
// PATH (another build, e.g. the one before a change) with --fixed-clock, so
// that two builds are timed side by side.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
  bool ok = false;
  double seconds = 0.0;
  long maxrss_kb = 0;
  std::string out;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs argv[0] with the job on standard input and standard output to a
// temporary file, which is read back when keep_output is set.
RunResult run(const std::vector<std::string>& args, const std::string& job, bool keep_output) {
  RunResult r;
  char out_name[] = "/tmp/tabfit-bench-XXXXXX";
  const int out_fd = mkstemp(out_name);
  const int in_fd = open(job.c_str(), O_RDONLY);
  if (out_fd < 0 || in_fd < 0) {
    std::fprintf(stderr, "tabfit-bench-jobs: cannot open %s or a temporary file\n", job.c_str());
    if (out_fd >= 0) close(out_fd);
    if (in_fd >= 0) close(in_fd);
    unlink(out_name);
    return r;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const pid_t waited = pid > 0 ? wait4(pid, &status, 0, &usage) : -1;
  r.seconds = now() - start;
  close(in_fd);
  close(out_fd);
  r.ok = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.maxrss_kb = usage.ru_maxrss;
  if (keep_output) {
    std::ifstream in(out_name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    r.out = s.str();
  }
  unlink(out_name);
  if (!r.ok) std::fprintf(stderr, "tabfit-bench-jobs: %s failed on %s\n", argv[0], job.c_str());
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string base_name(const std::string& path) {
  const std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

int usage() {
  std::fprintf(stderr,
               "usage: tabfit-bench-jobs --tabfit PATH --runner PATH [--reps N] [--baseline PATH]"
               " JOB.tab...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tabfit;
  std::string runner;
  std::string baseline;
  int reps = 3;
  std::vector<std::string> jobs;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--tabfit" && a + 1 < argc) {
      tabfit = argv[++a];
    } else if (arg == "--runner" && a + 1 < argc) {
      runner = argv[++a];
    } else if (arg == "--baseline" && a + 1 < argc) {
      baseline = argv[++a];
    } else if (arg == "--reps" && a + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++a]));
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      return usage();
    } else {
      jobs.push_back(arg);
    }
  }
  if (tabfit.empty() || runner.empty() || jobs.empty()) return usage();

  if (!baseline.empty()) {
    std::printf("Baseline: %s --fixed-clock in the column \"literal\".\n", baseline.c_str());
  }
  std::printf("Jobs: the structured against the literal evaluation, both with the clock\n");
  std::printf("frozen (tabfit-bench-run --fixed-clock [--literal]), medians of %d alternating\n",
              reps);
  std::printf("runs; peak resident memory of the program (tabfit itself, run once, and the\n");
  std::printf("structured runs) and of the literal evaluation.\n\n");
  std::printf("%-26s %10s %10s %7s %11s %11s  %s\n", "job", "structured", "literal", "ratio",
              "RSS tabfit", "RSS literal", "reports");
  bool all_ok = true;
  for (const std::string& job : jobs) {
    std::vector<double> fast, slow;
    long rss_product = 0, rss_slow = 0;
    bool ok = true;
    bool same = true;
    std::string first;
    const RunResult t = run({tabfit}, job, false);
    ok = t.ok;
    rss_product = t.maxrss_kb;
    for (int k = 0; k < reps && ok; ++k) {
      const RunResult a = run({runner, "--fixed-clock"}, job, true);
      const RunResult b = baseline.empty() ? run({runner, "--fixed-clock", "--literal"}, job, true)
                                           : run({baseline, "--fixed-clock"}, job, true);
      ok = a.ok && b.ok;
      if (k == 0) first = a.out;
      same = same && !a.out.empty() && a.out == first && b.out == first;
      fast.push_back(a.seconds);
      slow.push_back(b.seconds);
      rss_product = std::max(rss_product, a.maxrss_kb);
      rss_slow = std::max(rss_slow, b.maxrss_kb);
    }
    ok = ok && same;
    all_ok = all_ok && ok;
    const double tf = median(fast);
    const double ts = median(slow);
    std::printf("%-26s %8.3f s %8.3f s %6.1fx %8.1f MB %8.1f MB  %s\n", base_name(job).c_str(), tf,
                ts, tf > 0.0 ? ts / tf : 0.0, rss_product / 1024.0, rss_slow / 1024.0,
                same ? "identical" : "DIFFERENT");
    std::fflush(stdout);
  }
  return all_ok ? 0 : 1;
}
