// The EM/IPF fit with the cheap sweeps the program runs against the literal
// sweeps kept as the reference, on a complete 2 x 6 x 2 table with all
// two-way terms in effect coding (24 cells, 19 parameters and the spare
// column; bench/jobs/effect_2x6x2*.tab):
//   BM_Emfit/cheap, BM_Emfit/literal      one emfit call of the main fit (fit
//                                         hybrid 3, conv 0.00001), from 1.0;
//   BM_Job/<job>/cheap, .../literal       the whole job, by the job driver with
//                                         its clock frozen, in a child process.
// Before the timings the reports of both kinds are compared byte for byte at
// print levels 0, 1 and 2 (with the frozen clock the bootstrap draws the same
// samples); a difference ends the run with status 1. --no-check skips that;
// --jobs=DIR reads the jobs from DIR in place of bench/jobs beside this file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/jobdata.h"
#include "driver/runjob.h"
#include "driver/workspace.h"
#include "fit/emfit.h"

namespace {

using tabfit::fit::SweepKind;

std::string jobs_dir = [] {
  std::string here = __FILE__;
  const std::size_t slash = here.rfind('/');
  return (slash == std::string::npos ? std::string(".") : here.substr(0, slash)) + "/jobs";
}();

const char* const kJobs[] = {"effect_2x6x2", "effect_2x6x2_boot200"};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "bench_emfit: cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string job_script(const std::string& job, int level) {
  std::string script = read_file(jobs_dir + "/" + job + ".tab");
  if (level > 0) script += "output print=" + std::to_string(level) + "\n";
  return script;
}

long long frozen_clock() { return 1000000000LL; }

tabfit::JobData job_data;
tabfit::driver::Workspace work_data;

// Runs one job in a child process with the given sweeps: script on its
// standard input, the report into out_path. Returns the child's exit status.
int run_job(const std::string& script, SweepKind kind, const char* out_path) {
  char in_name[] = "/tmp/bench-emfit-in-XXXXXX";
  const int in_fd = mkstemp(in_name);
  if (in_fd < 0 ||
      write(in_fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
    std::fprintf(stderr, "bench_emfit: cannot write the job script\n");
    std::exit(2);
  }
  lseek(in_fd, 0, SEEK_SET);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out_fd = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0) _exit(126);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    work_data.fit.routines.em.sweeps = kind;
    const int status = tabfit::driver::runjob(job_data, work_data, frozen_clock);
    std::fflush(nullptr);
    _exit(status);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(in_fd);
  unlink(in_name);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

std::string report_of(const std::string& script, SweepKind kind) {
  char out_name[] = "/tmp/bench-emfit-out-XXXXXX";
  const int fd = mkstemp(out_name);
  close(fd);
  if (run_job(script, kind, out_name) != 0) {
    std::fprintf(stderr, "bench_emfit: the job failed\n");
    std::exit(2);
  }
  std::string report = read_file(out_name);
  unlink(out_name);
  return report;
}

bool reports_identical() {
  bool ok = true;
  for (const char* job : kJobs) {
    for (int level : {0, 1, 2}) {
      const std::string script = job_script(job, level);
      const std::string cheap = report_of(script, SweepKind::cheap);
      const std::string literal = report_of(script, SweepKind::literal);
      const bool same = cheap == literal;
      std::fprintf(stderr, "%-22s print level %d: %zu bytes, reports %s\n", job, level,
                   cheap.size(), same ? "identical" : "DIFFER");
      ok = ok && same;
    }
  }
  return ok;
}

void BM_Job(benchmark::State& state, const char* job, SweepKind kind) {
  const std::string script = job_script(job, 0);
  for (auto _ : state) {
    if (run_job(script, kind, "/dev/null") != 0) state.SkipWithError("the job failed");
  }
}

// The main fit of the job: its design and counts, read from the job script.
struct MainFit {
  int nx = 0, npar = 0;
  double c[100 * 101] = {};
  double obs[100] = {};
  int filter[100] = {};
};

MainFit main_fit() {
  MainFit m;
  std::istringstream in(read_file(jobs_dir + "/effect_2x6x2.tab"));
  std::string word;
  while (in >> word) {
    if (word == "model") {
      in >> m.nx >> m.npar;
      for (int i = 0; i < m.nx; ++i) {
        for (int k = 0; k < m.npar; ++k) in >> m.c[k * 100 + i];
      }
    } else if (word == "data") {
      int n = 0;
      in >> n;
      for (int j = 0; j < n; ++j) in >> m.obs[j];
    }
  }
  for (int i = 0; i < m.nx; ++i) m.filter[i] = i + 1;
  return m;
}

void BM_Emfit(benchmark::State& state, SweepKind kind) {
  static const MainFit m = main_fit();
  static double c[100 * 101], xfit[100], yfit[100];
  static tabfit::fit::EmWork work;
  work.sweeps = kind;
  long sweeps = 0;
  for (auto _ : state) {
    std::memcpy(c, m.c, sizeof c);
    for (int i = 0; i < m.nx; ++i) xfit[i] = 1.0;
    int maxem = 3, ifault = 0;
    tabfit::fit::emfit(maxem, m.nx, m.nx, m.npar, m.npar + 1, m.filter, m.obs, c, 100, 1e-5, work,
                       xfit, yfit, ifault, nullptr);
    benchmark::DoNotOptimize(xfit);
    sweeps += work.nsweeps;
  }
  state.counters["sweeps"] = static_cast<double>(sweeps) / static_cast<double>(state.iterations());
  state.counters["per_sweep"] = benchmark::Counter(
      static_cast<double>(sweeps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bool check = true;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--no-check") {
      check = false;
    } else if (arg.rfind("--jobs=", 0) == 0) {
      jobs_dir = arg.substr(7);
    } else {
      std::fprintf(stderr, "bench_emfit: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (check && !reports_identical()) return 1;

  benchmark::RegisterBenchmark("BM_Emfit/cheap", BM_Emfit, SweepKind::cheap)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Emfit/literal", BM_Emfit, SweepKind::literal)
      ->Unit(benchmark::kMillisecond);
  for (const char* job : kJobs) {
    for (SweepKind kind : {SweepKind::cheap, SweepKind::literal}) {
      const std::string name =
          std::string("BM_Job/") + job + (kind == SweepKind::cheap ? "/cheap" : "/literal");
      benchmark::RegisterBenchmark(name.c_str(), BM_Job, job, kind)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
