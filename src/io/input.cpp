#include "io/input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "io/f2c_api.h"

namespace tabfit::io {

namespace {

// Line-end filter over file descriptor 0 (or over a text given by a test).
struct InputFilter {
  bool from_text = false;
  std::string text;
  std::size_t text_pos = 0;
  bool pending_cr = false;  // a CR held back until the next byte is known
  bool at_line_start = true;
  bool source_done = false;
  // While libf2c parses list-directed values, a byte above 127 reaches it as
  // '?': its character classes cover only 0..127, and a higher byte would be
  // looked up outside them (with a result that changes from run to run).
  bool list_mode = false;
  char raw[4096];
  std::size_t raw_len = 0;
  std::size_t raw_pos = 0;

  // Next byte of the source, or -1 at its end.
  int next_raw() {
    if (from_text) {
      if (text_pos >= text.size()) return -1;
      return static_cast<unsigned char>(text[text_pos++]);
    }
    if (raw_pos == raw_len) {
      ssize_t got;
      do {
        got = ::read(0, raw, sizeof raw);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return -1;
      raw_len = static_cast<std::size_t>(got);
      raw_pos = 0;
    }
    return static_cast<unsigned char>(raw[raw_pos++]);
  }

  ssize_t fill(char* buf, std::size_t size) {
    std::size_t n = 0;
    while (n < size && !source_done) {
      int ch = next_raw();
      if (ch < 0) {
        source_done = true;
        // A held CR or an unterminated last line ends with a line end.
        if (pending_cr || !at_line_start) {
          pending_cr = false;
          at_line_start = true;
          buf[n++] = '\n';
        }
        break;
      }
      if (pending_cr) {
        pending_cr = false;
        if (ch == '\n') {
          buf[n++] = '\n';
          at_line_start = true;
          continue;
        }
        buf[n++] = '\r';
        at_line_start = false;
        if (n == size) {  // no room for ch: read it again next time
          push_back(ch);
          break;
        }
      }
      if (ch == '\r') {
        pending_cr = true;
        continue;
      }
      if (list_mode && ch > 127) ch = '?';
      buf[n++] = static_cast<char>(ch);
      at_line_start = (ch == '\n');
    }
    return static_cast<ssize_t>(n);
  }

  void push_back(int ch) {
    if (from_text) {
      --text_pos;
    } else {
      --raw_pos;
    }
    (void)ch;
  }
};

InputFilter filter;
bool attached = false;

ssize_t filter_read(void*, char* buf, std::size_t size) { return filter.fill(buf, size); }

ReadStatus status_of(integer code) {
  if (code == 0) return ReadStatus::ok;
  return code < 0 ? ReadStatus::end : ReadStatus::bad;
}

// One list-directed read of n items of one type, item by item, so that the
// number read before a failure is known.
ListRead read_list(ftnint type, char* base, int item_size, int n) {
  cilist c = f2c::control(f2c::kStdin, nullptr);
  filter.list_mode = true;
  integer code = s_rsle(&c);
  int count = 0;
  ftnint one = 1;
  while (code == 0 && count < n) {
    code = do_lio(&type, &one, base + static_cast<std::size_t>(count) * item_size, item_size);
    if (code == 0) ++count;
  }
  if (code == 0) code = e_rsle();
  filter.list_mode = false;
  // An empty list at the end of input is no error: there was nothing to read.
  if (n == 0 && code < 0) code = 0;
  return ListRead{status_of(code), count};
}

bool read_field(ftnint type, const char* field, int len, char* out, int item_size) {
  // libf2c's character classes cover only 0..127 (see InputFilter::list_mode).
  for (int k = 0; k < len; ++k) {
    if (static_cast<unsigned char>(field[k]) > 127) return false;
  }
  icilist c{};
  c.icierr = 1;
  c.iciunit = const_cast<char*>(field);
  c.iciend = 1;
  c.icifmt = nullptr;
  c.icirlen = len;
  c.icirnum = 1;
  ftnint one = 1;
  integer code = s_rsli(&c);
  if (code == 0) code = do_lio(&type, &one, out, item_size);
  if (code == 0) code = e_rsli();
  return code == 0;
}

}  // namespace

void attach_standard_input() {
  if (attached) return;
  cookie_io_functions_t fns{};
  fns.read = filter_read;
  FILE* f = fopencookie(nullptr, "r", fns);
  if (f != nullptr) {
    // Unbuffered, so that the filter hands over each byte just when libf2c
    // reads it and knows whether a list-directed read is in progress.
    setvbuf(f, nullptr, _IONBF, 0);
    stdin = f;
    attached = true;
  }
}

ReadStatus read_line(char (&line)[kLineLength]) {
  cilist c = f2c::control(f2c::kStdin, "(a128)");
  ftnint one = 1;
  integer code = s_rsfe(&c);
  if (code == 0) code = do_fio(&one, line, kLineLength);
  if (code == 0) code = e_rsfe();
  return status_of(code);
}

ListRead read_reals(double* v, int n) {
  return read_list(f2c::kDouble, reinterpret_cast<char*>(v), sizeof(doublereal), n);
}

ListRead read_ints(int* v, int n) {
  static_assert(sizeof(int) == sizeof(integer), "libf2c integers are 32 bits");
  return read_list(f2c::kInteger, reinterpret_cast<char*>(v), sizeof(integer), n);
}

bool read_int_field(const char* field, int len, int& v) {
  integer value = 0;
  bool ok = read_field(f2c::kInteger, field, len, reinterpret_cast<char*>(&value), sizeof value);
  if (ok) v = value;
  return ok;
}

bool read_real_field(const char* field, int len, double& v) {
  doublereal value = 0.0;
  bool ok = read_field(f2c::kDouble, field, len, reinterpret_cast<char*>(&value), sizeof value);
  if (ok) v = value;
  return ok;
}

namespace testing {

void set_input(const std::string& text) {
  attach_standard_input();
  filter.from_text = true;
  filter.text = text;
  filter.text_pos = 0;
  filter.pending_cr = false;
  filter.at_line_start = true;
  filter.source_done = false;
  filter.list_mode = false;
  clearerr(stdin);
}

}  // namespace testing

}  // namespace tabfit::io
