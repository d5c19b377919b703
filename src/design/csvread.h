// Reading a CSV file: a header row and data rows, comma or tab separated,
// fields quoted as CSV has them (libcsv does the quoting). Each row keeps the
// number of the line it starts on, for messages.
#ifndef TABFIT_DESIGN_CSVREAD_H
#define TABFIT_DESIGN_CSVREAD_H

#include <string>
#include <vector>

namespace tabfit::design {

struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

struct CsvTable {
  std::string path;  // as given, for messages
  CsvRow header;
  std::vector<CsvRow> rows;
};

// Reads path; a tab in the first line makes tab the separator, otherwise it
// is the comma. Throws DesignError for a file that cannot be read, a quoting
// error, or a row whose number of fields differs from the header's.
CsvTable read_csv(const std::string& path);

// The same from text already read (tests).
CsvTable parse_csv(const std::string& path, const std::string& text);

}  // namespace tabfit::design

#endif
