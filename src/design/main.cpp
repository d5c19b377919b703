// tabfit-design: writes a tabfit job script for a log-linear model given by
// factors, a formula and (usually) a long CSV table of counts.
//   0  the script is written (warnings, if any, on standard error)
//   2  the command line, the data or the formula cannot make a job
//   3  the script (or the help or the version) cannot be written
// Every status but 0 comes with one line on standard error, its text
// printable ASCII (core/frontend.h).
#include <new>
#include <sstream>
#include <string>

#include "core/frontend.h"
#include "design/error.h"
#include "design/job.h"
#include "design/options.h"
#include "design/script.h"

namespace {

const tabfit::Frontend front("tabfit-design");

int run(int argc, char** argv) {
  using namespace tabfit::design;
  Options options;
  std::string message;
  switch (parse_options(argc, argv, options, message)) {
    case Parsed::help:
      return front.put(message, "the help on standard output");
    case Parsed::version:
      return front.put(message, "the version on standard output");
    case Parsed::error:
      return front.fail(message);
    case Parsed::run:
      break;
  }
  const char* step = "the table and its design";
  try {
    const Job job = build_job(options);
    step = "the script";
    std::ostringstream script;  // nothing is written unless all of it can be
    write_script(job, script);
    for (const std::string& w : job.warnings) front.say(w);
    return front.put(script.str(), "the script on standard output");
  } catch (const DesignError& e) {
    return front.fail(e.message);
  } catch (const std::bad_alloc&) {
    return front.fail(std::string("the storage for ") + step + " cannot be had");
  }
}

}  // namespace

int main(int argc, char** argv) {
  return front.guard([&] { return run(argc, argv); });
}
