// Test helpers: what a piece of code writes on standard output (the report
// records go there through libf2c), and running the program on a script.
#ifndef TABFIT_TESTS_SUPPORT_CAPTURE_H
#define TABFIT_TESTS_SUPPORT_CAPTURE_H

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tabfit::testing {

// Runs f with standard output sent to a temporary file; returns what it wrote.
inline std::string capture_stdout(const std::function<void()>& f) {
  std::fflush(stdout);
  int saved = dup(1);
  FILE* tmp = std::tmpfile();
  dup2(fileno(tmp), 1);
  f();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out;
  std::rewind(tmp);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, tmp)) > 0) out.append(buf, n);
  std::fclose(tmp);
  return out;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

// Runs body in a child process with script on its standard input and its
// standard output and error captured; body's result is the exit status.
inline RunResult run_in_child(const std::string& script, const std::function<int()>& body) {
  char in_name[] = "/tmp/tabfit-in-XXXXXX";
  char out_name[] = "/tmp/tabfit-out-XXXXXX";
  char err_name[] = "/tmp/tabfit-err-XXXXXX";
  int in_fd = mkstemp(in_name);
  int out_fd = mkstemp(out_name);
  int err_fd = mkstemp(err_name);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 ||
      write(in_fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
    std::abort();
  }
  lseek(in_fd, 0, SEEK_SET);
  RunResult r;
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    const int status = body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  close(in_fd);
  close(out_fd);
  close(err_fd);
  r.out = read_file(out_name);
  r.err = read_file(err_name);
  unlink(in_name);
  unlink(out_name);
  unlink(err_name);
  return r;
}

// Runs binary with script on its standard input.
inline RunResult run_program(const std::string& binary, const std::string& script) {
  return run_in_child(script, [&] {
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
}

// The names (without ".tab") of the job scripts in dir, sorted; none when dir
// does not exist.
inline std::vector<std::string> job_names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string f = e->d_name;
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".tab") == 0) {
        names.push_back(f.substr(0, f.size() - 4));
      }
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Masks the lines of a report that depend on the run: the date, the build
// note of the version line and the elapsed time.
inline std::string mask_report(const std::string& report) {
  std::istringstream in(report);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("| Job run: ", 0) == 0) {
      line = "| Job run: <date>";
    } else if (line.rfind("| Version: 1.2 (", 0) == 0) {
      line = "| Version: 1.2 (<note>)";
    } else if (line.rfind("This job took ", 0) == 0) {
      line = "This job took <time>";
    }
    out += line;
    if (!in.eof()) out += '\n';
  }
  return out;
}

}  // namespace tabfit::testing

#endif
