// json_document: the results of one run as one JSON document (what
// --format=json writes in place of the report), every number at full double
// precision in its shortest form that reads back to the same double; a value
// that is not finite is null and named in "notes". Whatever the run computed
// before it ended is there; what it never reached is left out. The keys, their
// types and units are listed in doc/json.md ("Results as data").
#ifndef TABFIT_DRIVER_JSON_H
#define TABFIT_DRIVER_JSON_H

#include <string>

#include "core/jobdata.h"
#include "core/status.h"
#include "driver/results.h"

namespace tabfit::driver {

// job: the job data at the end of the run; results: what the run kept;
// outcome and status: how it ended.
std::string json_document(const JobData& job, const Results& results, const Outcome& outcome,
                          int status);

}  // namespace tabfit::driver

#endif
