/*
 * Gives each format its word and its rendering. The words must keep the order of Format, because
 * the command line casts an index in this list to the enum. The report format yields an empty
 * string.
 */
#include "driver/document.h"

#include "driver/json.h"

namespace tabfit::driver {

const std::vector<std::string>& format_names() {
  static const std::vector<std::string> names = {"report", "json"};
  return names;
}

std::string document(Format format, const JobData& job, const Results& results,
                     const Outcome& outcome, int status) {
  switch (format) {
    case Format::json:
      return json_document(job, results, outcome, status);
    case Format::report:
      break;
  }
  return "";
}

}  // namespace tabfit::driver
