// tabfit: log-linear models of complete and incomplete contingency tables.
// The script comes on standard input, the report goes to standard output.
#include <ctime>

#include "driver/jobdata.h"
#include "driver/runjob.h"

namespace {

long system_clock() { return static_cast<long>(std::time(nullptr)); }

// The one job record; static, since it holds the bootstrap's storage.
tabfit::JobData job;

}  // namespace

int main() { return tabfit::driver::runjob(job, system_clock); }
