// The formats a run can write its results in: the report (the records on
// standard output), or a document rendered from the results in place of it.
//   format_names: the --format word of each format, in the order of Format.
//   document: the document of a format other than the report.
#ifndef TABFIT_DRIVER_DOCUMENT_H
#define TABFIT_DRIVER_DOCUMENT_H

#include <string>
#include <vector>

#include "core/jobdata.h"
#include "core/status.h"
#include "driver/results.h"

namespace tabfit::driver {

enum class Format { report, json };

const std::vector<std::string>& format_names();

std::string document(Format format, const JobData& job, const Results& results,
                     const Outcome& outcome, int status);

}  // namespace tabfit::driver

#endif
