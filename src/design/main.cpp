// tabfit-design: writes a tabfit job script for a log-linear model given by
// factors, a formula and (usually) a long CSV table of counts.
//   0  the script is written (warnings, if any, on standard error)
//   2  the command line, the data or the formula cannot make a job
//   3  the script (or the help or the version) cannot be written
// Every status but 0 comes with one line on standard error, its text
// printable ASCII.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>

#include "core/quote.h"
#include "design/error.h"
#include "design/job.h"
#include "design/options.h"
#include "design/script.h"

namespace {

void say(const std::string& message) {
  const std::string line = "tabfit-design: " + tabfit::printable(message) + "\n";
  std::cerr << line << std::flush;
}

int fail(const std::string& message) {
  say(message);
  return 2;
}

// All of text on standard output: 0, or the errno of the write that failed.
int write_all(const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(1, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int put(const std::string& text, const char* what) {
  const int error = write_all(text);
  if (error == 0) return 0;
  say(std::string("cannot write ") + what + " on standard output: " + std::strerror(error));
  return 3;
}

int run(int argc, char** argv) {
  using namespace tabfit::design;
  Options options;
  std::string message;
  switch (parse_options(argc, argv, options, message)) {
    case Parsed::help:
      return put(message, "the help");
    case Parsed::version:
      return put(message, "the version");
    case Parsed::error:
      return fail(message);
    case Parsed::run:
      break;
  }
  try {
    const Job job = build_job(options);
    std::ostringstream script;  // nothing is written unless all of it can be
    write_script(job, script);
    for (const std::string& w : job.warnings) say(w);
    return put(script.str(), "the script");
  } catch (const DesignError& e) {
    return fail(e.message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
