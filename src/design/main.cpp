// tabfit-design: writes a tabfit job script for a log-linear model given by
// factors, a formula and (usually) a long CSV table of counts.
#include <exception>
#include <iostream>
#include <sstream>

#include "design/error.h"
#include "design/job.h"
#include "design/options.h"
#include "design/script.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "tabfit-design: " << message << '\n';
  return 2;
}

int run(int argc, char** argv) {
  using namespace tabfit::design;
  Options options;
  std::string message;
  switch (parse_options(argc, argv, options, message)) {
    case Parsed::help:
      std::cout << message;
      return 0;
    case Parsed::error:
      return fail(message);
    case Parsed::run:
      break;
  }
  try {
    const Job job = build_job(options);
    std::ostringstream script;  // nothing is written unless all of it can be
    write_script(job, script);
    for (const std::string& w : job.warnings) std::cerr << "tabfit-design: " << w << '\n';
    std::cout << script.str() << std::flush;
    if (!std::cout) return fail("cannot write the script on standard output");
  } catch (const DesignError& e) {
    return fail(e.message);
  }
  return 0;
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
