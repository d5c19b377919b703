// Reading a CSV file: a header row and data rows, comma or tab separated,
// fields quoted as CSV has them (libcsv does the quoting). The file is read in
// pieces and each row handed on as soon as it ends, with the number of the
// line it starts on, for messages: nothing of the file is kept but what the
// reader of the rows keeps.
#ifndef TABFIT_DESIGN_CSVREAD_H
#define TABFIT_DESIGN_CSVREAD_H

#include <functional>
#include <string>
#include <vector>

namespace tabfit::design {

constexpr std::size_t kMaxColumns = 1000;      // fields of the header
constexpr std::size_t kMaxFieldBytes = 65536;  // bytes of one field

struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

// Called with each row in order, the header first; it may throw DesignError,
// which ends the reading.
using RowSink = std::function<void(const CsvRow&)>;

// Reads path; a tab in the first line makes tab the separator, otherwise it
// is the comma; a byte-order mark at the start is skipped. Throws DesignError
// for a file that cannot be read (with the reason: a directory, an I/O error),
// an empty file, a quoting error, a header of more than kMaxColumns fields, a
// field of more than kMaxFieldBytes, or a row whose number of fields differs
// from the header's.
void read_csv(const std::string& path, const RowSink& sink);

// The same from text already read (tests, the fuzz harness).
void parse_csv(const std::string& path, const std::string& text, const RowSink& sink);

}  // namespace tabfit::design

#endif
