#include "design/csvread.h"

#include <csv.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "design/error.h"

namespace tabfit::design {

namespace {

std::string at_line(const std::string& path, int line) {
  return path + " line " + std::to_string(line) + ": ";
}

// libcsv calls back from C: nothing may be thrown through it, so the first
// error is kept and the rows after it are ignored until the feeder sees it.
struct Collect {
  const std::string* path = nullptr;
  const RowSink* sink = nullptr;
  // The row being read: its fields' strings are kept from row to row and
  // assigned in place, so that a field costs no allocation once the first rows
  // have been read; nfields of them belong to this row.
  CsvRow current;
  std::size_t nfields = 0;
  bool in_row = false;
  bool header_seen = false;
  std::size_t columns = 0;
  int line = 0;             // the line being fed to the parser
  int row_start = 0;        // the line the row being read starts on
  std::size_t pending = 0;  // bytes fed since the last field ended
  std::optional<DesignError> error;

  void fail(const std::string& message) {
    if (!error) error = DesignError{message};
  }
};

void on_field(void* text, std::size_t len, void* data) {
  Collect& c = *static_cast<Collect*>(data);
  c.pending = 0;
  if (c.error) return;
  if (!c.in_row) {
    c.current.line = c.row_start;
    c.in_row = true;
  }
  const std::size_t most = c.header_seen ? c.columns : kMaxColumns;
  if (c.nfields == most) {
    c.fail(at_line(*c.path, c.current.line) +
           (c.header_seen ? "more fields than the header's " + std::to_string(c.columns)
                          : "more than " + std::to_string(kMaxColumns) + " columns"));
    return;
  }
  const char* bytes = text ? static_cast<const char*>(text) : "";
  const std::size_t n = text ? len : 0;
  if (c.nfields < c.current.fields.size()) {
    c.current.fields[c.nfields].assign(bytes, n);
  } else {
    c.current.fields.emplace_back(bytes, n);
  }
  ++c.nfields;
}

void on_row(int, void* data) {
  Collect& c = *static_cast<Collect*>(data);
  c.pending = 0;
  if (!c.error) {
    if (!c.in_row) c.current.line = c.row_start;
    if (!c.header_seen) {
      c.header_seen = true;
      c.columns = c.nfields;
    } else if (c.nfields != c.columns) {
      c.fail(at_line(*c.path, c.current.line) + std::to_string(c.nfields) +
             " fields, the header has " + std::to_string(c.columns));
    }
    // the sink sees this row's fields alone (a row of more or fewer fields never reaches it)
    c.current.fields.resize(c.nfields);
    if (!c.error) {
      try {
        (*c.sink)(c.current);
      } catch (const DesignError& e) {
        c.error = e;
      }
    }
  }
  c.nfields = 0;  // the strings kept, to be assigned in place
  c.in_row = false;
}

// Only the blank is trimmed around unquoted fields: the tab may be the
// separator.
int is_blank(unsigned char ch) { return ch == ' ' ? 1 : 0; }

// The parser fed piece by piece, a line end closing each piece so that the
// line numbers stay right.
class Feeder {
 public:
  Feeder(const std::string& path, const RowSink& sink) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
      throw DesignError{"cannot set up the CSV reader"};
    }
    csv_set_space_func(&parser_, is_blank);
    c_.path = &path;
    c_.sink = &sink;
    c_.line = 1;
  }
  ~Feeder() { csv_free(&parser_); }
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

  // Text as it comes; the first call decides the separator from what it holds
  // of the first line (the caller gives the whole first line first).
  void feed(const char* text, std::size_t len) {
    if (!started_) {
      started_ = true;
      if (len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {  // a byte-order mark
        text += 3;
        len -= 3;
      }
      const void* end = std::memchr(text, '\n', len);
      const std::size_t first =
          end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : len;
      csv_set_delim(&parser_, std::memchr(text, '\t', first) ? CSV_TAB : CSV_COMMA);
    }
    while (len > 0) {
      const void* nl = std::memchr(text, '\n', len);
      const std::size_t n =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text) + 1 : len;
      // no row begun (libcsv's state 0): one may begin on this line
      if (parser_.pstate == 0) c_.row_start = c_.line;
      last_ = text[n - 1];
      if (csv_parse(&parser_, text, n, on_field, on_row, &c_) != n) parse_error(c_.line);
      check();
      // a blank line, or a line that ends a row, leaves no field begun: the
      // bound on a field's bytes starts again
      c_.pending = parser_.pstate == 0 ? 0 : c_.pending + n;
      if (c_.pending > kMaxFieldBytes) {
        throw DesignError{at_line(*c_.path, c_.line) + "a field of more than " +
                          std::to_string(kMaxFieldBytes) + " bytes"};
      }
      if (nl) ++c_.line;
      text += n;
      len -= n;
    }
  }

  // The end of the input: a last line without its line end gets one.
  void finish() {
    if (last_ != '\n' && started_) feed("\n", 1);
    if (csv_fini(&parser_, on_field, on_row, &c_) != 0) parse_error(c_.line - 1);
    check();
    if (!c_.header_seen) throw DesignError{*c_.path + ": no header row"};
  }

  bool started() const { return started_; }

 private:
  void check() {
    if (c_.error) throw *c_.error;
  }

  [[noreturn]] void parse_error(int line) {
    check();
    const int error = csv_error(&parser_);
    const char* what = error == CSV_EPARSE ? "a quote out of place, or a quoted field not closed"
                                           : csv_strerror(error);
    throw DesignError{at_line(*c_.path, line) + what};
  }

  csv_parser parser_;
  Collect c_;
  bool started_ = false;
  char last_ = '\n';  // the last byte fed
};

}  // namespace

void parse_csv(const std::string& path, const std::string& text, const RowSink& sink) {
  Feeder f(path, sink);
  if (!text.empty()) f.feed(text.data(), text.size());
  f.finish();
}

void read_csv(const std::string& path, const RowSink& sink) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw DesignError{"cannot read " + path + ": " + std::strerror(errno)};
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    throw DesignError{"cannot read " + path + ": " + std::strerror(EISDIR)};
  }
  Feeder f(path, sink);
  std::string first;  // the first line, whole, before anything is fed
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw DesignError{"cannot read " + path + ": " + std::strerror(errno)};
    }
    if (n == 0) break;
    if (!f.started()) {
      first.append(buf, static_cast<std::size_t>(n));
      if (first.find('\n') == std::string::npos && first.size() <= kMaxFieldBytes * 2) continue;
      f.feed(first.data(), first.size());
      first.clear();
      first.shrink_to_fit();
    } else {
      f.feed(buf, static_cast<std::size_t>(n));
    }
  }
  if (!f.started() && !first.empty()) f.feed(first.data(), first.size());
  f.finish();
}

}  // namespace tabfit::design
