#include "io/input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/f2c_api.h"

namespace tabfit::io {

namespace {

// Line-end filter over a file descriptor (or over a text given by a test).
struct InputFilter {
  int fd = 0;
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
  bool at_source_start = true;  // no byte of the source taken yet
  int error = 0;                // errno of a failed read

  // What has been handed over: the line ends, every byte, the last two bytes
  // and the current line so far (for the text of a bad value).
  int lines = 0;
  long handed = 0;
  int last = -1, before_last = -1;
  std::string line_so_far;
  std::string previous_line;  // the line before it

  // ch goes to libf2c; shown, kept for the text of a bad value, may differ.
  void hand(char* buf, std::size_t& n, int ch, int shown = -1) {
    buf[n++] = static_cast<char>(ch);
    if (shown < 0) shown = ch;
    ++handed;
    before_last = last;
    last = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      ++lines;
      previous_line.swap(line_so_far);
      line_so_far.clear();
    } else if (line_so_far.size() < 4096) {
      line_so_far += static_cast<char>(shown);
    }
  }

  int next_source_byte() {
    if (from_text) {
      if (text_pos >= text.size()) return -1;
      return static_cast<unsigned char>(text[text_pos++]);
    }
    if (raw_pos == raw_len) {
      ssize_t got;
      do {
        got = ::read(fd, raw, sizeof raw);
      } while (got < 0 && errno == EINTR);
      if (got < 0) error = errno;
      if (got <= 0) return -1;
      raw_len = static_cast<std::size_t>(got);
      raw_pos = 0;
    }
    return static_cast<unsigned char>(raw[raw_pos++]);
  }

  // Next byte of the source, or -1 at its end; a byte-order mark (EF BB BF)
  // that opens the source is passed over.
  int next_raw() {
    if (at_source_start) {
      at_source_start = false;
      int b[3];
      int n = 0;
      while (n < 3) {
        b[n] = next_source_byte();
        if (b[n] < 0) break;
        ++n;
        if (b[n - 1] != (n == 1 ? 0xEF : n == 2 ? 0xBB : 0xBF)) break;
      }
      if (!(n == 3 && b[2] == 0xBF)) {
        for (int k = n - 1; k >= 0; --k) unread(b[k]);
      }
    }
    if (!held.empty()) {
      const int ch = held.back();
      held.pop_back();
      return ch;
    }
    return next_source_byte();
  }

  std::vector<int> held;  // bytes read ahead at the start, to be taken again (last first)
  void unread(int ch) { held.push_back(ch); }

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
          hand(buf, n, '\n');
        }
        break;
      }
      if (pending_cr) {
        pending_cr = false;
        if (ch == '\n') {
          hand(buf, n, '\n');
          at_line_start = true;
          continue;
        }
        hand(buf, n, '\r');
        at_line_start = false;
        if (n == size) {  // no room for ch: read it again next time
          unread(ch);
          break;
        }
      }
      if (ch == '\r') {
        pending_cr = true;
        continue;
      }
      hand(buf, n, list_mode && ch > 127 ? '?' : ch, ch);
      at_line_start = (ch == '\n');
    }
    return static_cast<ssize_t>(n);
  }
};

InputFilter filter;
bool attached = false;

ssize_t filter_read(void*, char* buf, std::size_t size) { return filter.fill(buf, size); }

ReadStatus status_of(integer code) {
  if (code == 0) return ReadStatus::ok;
  return code < 0 ? ReadStatus::end : ReadStatus::bad;
}

// A byte that ends a value of a list-directed read, or -1 (no byte: the start
// or the end of the input).
bool separates(int ch) {
  return ch < 0 || ch == ' ' || ch == '\t' || ch == ',' || ch == '/' || ch == '\n' || ch == '\r';
}

// The byte libf2c takes next, left for it to take; from_held tells whether it
// had already been handed over (libf2c put it back).
int peek(bool& from_held) {
  const long before = filter.handed;
  const int ch = std::getc(stdin);
  from_held = filter.handed == before;
  if (ch != EOF) std::ungetc(ch, stdin);
  return ch == EOF ? -1 : ch;
}

// After a value: does it end at a separator? It does when the byte before the
// next one is a separator or the next one is. held: libf2c had looked at the
// next byte already and put it back.
bool value_ends_cleanly(bool& held) {
  const int last = filter.last;
  const int before_last = filter.before_last;
  const int next = peek(held);
  const int consumed = held ? before_last : last;
  return separates(consumed) || separates(next);
}

// The bad value as typed: the first value of its line at or after position
// from (where the last good value of that line ended), up to the next
// separator. libf2c reads the rest of the line of a value it cannot convert;
// of a value that does not end at a separator the rest is read here.
std::string bad_word(int from_line, std::size_t from) {
  const bool line_read = filter.last == '\n';
  const int line = line_read ? filter.lines : filter.lines + 1;
  if (!line_read) {  // the rest of the value
    for (;;) {
      const int ch = std::getc(stdin);
      if (ch == EOF) break;
      if (separates(ch)) {
        std::ungetc(ch, stdin);
        break;
      }
    }
  }
  // The line's text is the previous one once its line end has been handed over.
  const std::string& text = filter.lines == line ? filter.previous_line : filter.line_so_far;
  std::size_t k = line == from_line ? std::min(from, text.size()) : 0;
  while (k < text.size() && separates(static_cast<unsigned char>(text[k]))) ++k;
  std::size_t end = k;
  while (end < text.size() && !separates(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(k, end - k);
}

// One list-directed read of n items of one type, item by item, so that the
// number read before a failure is known.
ListRead read_list(ftnint type, char* base, int item_size, int n) {
  cilist c = f2c::control(f2c::kStdin, nullptr);
  filter.list_mode = true;
  integer code = s_rsle(&c);
  int count = 0;
  ftnint one = 1;
  bool bad = false;
  // Where the value being read begins, at the earliest: its line, and the
  // position in it after the value before.
  int from_line = filter.lines + 1;
  std::size_t from = filter.line_so_far.size();
  while (code == 0 && count < n) {
    // A value of a repeat count after its first is handed out without a byte
    // read: its end is where the first one's end was found clean.
    const bool repeated = f__lcount > 0;
    code = do_lio(&type, &one, base + static_cast<std::size_t>(count) * item_size, item_size);
    if (code != 0) break;
    if (repeated) {
      ++count;
      continue;
    }
    const int end_line = filter.lines + 1;  // before the look at the next byte
    std::size_t end = filter.line_so_far.size();
    bool held = false;
    if (!value_ends_cleanly(held)) {
      bad = true;
      break;
    }
    if (held && end > 0) --end;  // the byte put back is not read yet
    ++count;
    from_line = end_line;
    from = end;
  }
  ListRead r{ReadStatus::ok, count, 0, ""};
  if (bad || code > 0) {
    r.status = ReadStatus::bad;
    r.line = filter.last == '\n' ? filter.lines : filter.lines + 1;
    r.word = bad_word(from_line, from);
    filter.list_mode = false;
    return r;
  }
  if (code == 0) code = e_rsle();
  filter.list_mode = false;
  // An empty list at the end of input is no error: there was nothing to read.
  if (n == 0 && code < 0) code = 0;
  r.status = status_of(code);
  return r;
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
  // The value must end at a separator, as one of a matrix must: 5x or 0x10
  // is a bad value, not the number its first characters make.
  if (code == 0) {
    const long end = f__icptr - field;
    const bool clean =
        end >= len || (end >= 0 && separates(field[end])) || (end > 0 && separates(field[end - 1]));
    code = e_rsli();
    if (!clean) return false;
  }
  return code == 0;
}

}  // namespace

void attach_input(int fd) {
  filter.fd = fd;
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

int lines_read() { return filter.lines; }

int read_error() { return filter.error; }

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
  filter.at_source_start = true;
  filter.held.clear();
  filter.error = 0;
  filter.lines = 0;
  filter.handed = 0;
  filter.last = filter.before_last = -1;
  filter.line_so_far.clear();
  filter.previous_line.clear();
  clearerr(stdin);
}

}  // namespace testing

}  // namespace tabfit::io
