// The package takes its tables from R, never from a CSV file: the model
// builder's file readers (design/csvread.h) are not compiled into it, and
// these stand in for them, so that the package needs no CSV library. They
// are never reached: every table is handed to the builder as read.
#include "design/csvread.h"
#include "design/error.h"

namespace tabfit::design {

void read_csv(const std::string& path, const RowSink&) {
  throw DesignError{path + ": the R package reads no files; give the table as a data frame"};
}

void parse_csv(const std::string& path, const std::string&, const RowSink&) {
  throw DesignError{path + ": the R package reads no CSV text; give the table as a data frame"};
}

}  // namespace tabfit::design
