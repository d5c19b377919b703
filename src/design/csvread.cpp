#include "design/csvread.h"

#include <csv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "design/error.h"

namespace tabfit::design {

namespace {

struct Collect {
  std::vector<CsvRow> rows;
  CsvRow current;
  bool in_row = false;
  int line = 0;  // the line being fed to the parser
};

void on_field(void* text, std::size_t len, void* data) {
  Collect& c = *static_cast<Collect*>(data);
  if (!c.in_row) {
    c.current.line = c.line;
    c.in_row = true;
  }
  c.current.fields.emplace_back(text ? static_cast<const char*>(text) : "", text ? len : 0);
}

void on_row(int, void* data) {
  Collect& c = *static_cast<Collect*>(data);
  if (!c.in_row) c.current.line = c.line;
  c.rows.push_back(std::move(c.current));
  c.current = CsvRow{};
  c.in_row = false;
}

// Only the blank is trimmed around unquoted fields: the tab may be the
// separator.
int is_blank(unsigned char ch) { return ch == ' ' ? 1 : 0; }

std::string at_line(const std::string& path, int line) {
  return path + " line " + std::to_string(line) + ": ";
}

}  // namespace

CsvTable parse_csv(const std::string& path, const std::string& input) {
  std::string text = input;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark
  const std::size_t first_end = text.find('\n');
  const bool tabs = text.substr(0, first_end).find('\t') != std::string::npos;

  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    throw DesignError{"cannot set up the CSV reader"};
  }
  csv_set_delim(&parser, tabs ? CSV_TAB : CSV_COMMA);
  csv_set_space_func(&parser, is_blank);
  Collect c;
  std::istringstream in(text);
  std::string line;
  bool failed = false;
  while (!failed && std::getline(in, line)) {
    ++c.line;
    line += '\n';
    failed = csv_parse(&parser, line.data(), line.size(), on_field, on_row, &c) != line.size();
  }
  if (!failed) failed = csv_fini(&parser, on_field, on_row, &c) != 0;
  const int error = csv_error(&parser);
  csv_free(&parser);
  if (failed) {
    const char* what = error == CSV_EPARSE ? "a quote out of place, or a quoted field not closed"
                                           : csv_strerror(error);
    throw DesignError{at_line(path, c.line) + what};
  }

  CsvTable table;
  table.path = path;
  if (c.rows.empty()) throw DesignError{path + ": no header row"};
  table.header = std::move(c.rows.front());
  for (std::size_t k = 1; k < c.rows.size(); ++k) {
    CsvRow& row = c.rows[k];
    if (row.fields.size() != table.header.fields.size()) {
      throw DesignError{at_line(path, row.line) + std::to_string(row.fields.size()) +
                        " fields, the header has " + std::to_string(table.header.fields.size())};
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

CsvTable read_csv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DesignError{"cannot read " + path + ": " + std::strerror(errno)};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw DesignError{"cannot read " + path + ": " + std::strerror(errno)};
  return parse_csv(path, text.str());
}

}  // namespace tabfit::design
