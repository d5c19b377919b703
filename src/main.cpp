// tabfit: log-linear models of complete and incomplete contingency tables.
// The script comes from FILE or standard input, the report (or the JSON
// document of its results) goes to standard output.
#include <ctime>

#include "core/jobdata.h"
#include "driver/program.h"
#include "driver/workspace.h"

namespace {

long long system_clock() { return static_cast<long long>(std::time(nullptr)); }

// The one job record and the one workspace; static, since together they hold
// several megabytes (the bootstrap's storage, the scoring matrices).
tabfit::JobData job;
tabfit::driver::Workspace work;

}  // namespace

int main(int argc, char** argv) {
  return tabfit::driver::program(argc, argv, job, work, system_clock);
}
