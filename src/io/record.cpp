#include "io/record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "io/f2c_api.h"

namespace tabfit::io {

namespace {

int first_write_error = 0;

// After every record: a failed write of standard output shows in its error
// flag (or in the code libf2c returned).
void check_written(int code) {
  if (first_write_error == 0 && (code != 0 || std::ferror(stdout))) {
    first_write_error = errno != 0 ? errno : EIO;
  }
}

}  // namespace

Formatted::Formatted(const char* format) {
  cilist c = f2c::control(f2c::kStdout, format);
  status_ = s_wsfe(&c);
}

Formatted::Formatted(std::string format) : format_(std::move(format)) {
  cilist c = f2c::control(f2c::kStdout, format_.c_str());
  status_ = s_wsfe(&c);
}

Formatted::~Formatted() {
  if (status_ == 0) status_ = e_wsfe();
  check_written(status_);
}

Formatted& Formatted::chars(const char* s, int len) {
  ftnint one = 1;
  if (status_ == 0) status_ = do_fio(&one, const_cast<char*>(s), len);
  return *this;
}

Formatted& Formatted::i(int v) { return ints(&v, 1); }

Formatted& Formatted::ints(const int* v, int n) {
  ftnint count = n;
  if (status_ == 0 && n > 0) {
    integer* p = const_cast<integer*>(reinterpret_cast<const integer*>(v));
    status_ = do_fio(&count, reinterpret_cast<char*>(p), sizeof(integer));
  }
  return *this;
}

Formatted& Formatted::d(double v) { return dbls(&v, 1); }

Formatted& Formatted::dbls(const double* v, int n) {
  ftnint count = n;
  if (status_ == 0 && n > 0) {
    status_ = do_fio(&count, reinterpret_cast<char*>(const_cast<double*>(v)), sizeof(doublereal));
  }
  return *this;
}

namespace {

// Texts kept for the values that repeat; a row of other values is written
// text by text all the same.
constexpr std::size_t kKeptTexts = 256;

}  // namespace

FixedRows::FixedRows(int per_line, const std::string& descriptor)
    : per_line_(per_line),
      width_(std::atoi(descriptor.c_str() + 1)),
      field_("(" + descriptor + ")"),
      row_format_("(" + std::to_string(per_line) + "(" + descriptor + ",1x))") {}

// The field of v as libf2c's internal write makes it, or null if it fails.
const std::string* FixedRows::text(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const auto found = texts_.find(bits);
  if (found != texts_.end()) return &found->second;
  std::string s(static_cast<std::size_t>(width_), ' ');
  icilist c{};
  c.icierr = 1;
  c.iciunit = s.data();
  c.iciend = 1;
  c.icifmt = field_.data();
  c.icirlen = width_;
  c.icirnum = 1;
  ftnint one = 1;
  doublereal x = v;
  integer code = s_wsfi(&c);
  if (code == 0) code = do_fio(&one, reinterpret_cast<char*>(&x), sizeof x);
  if (code == 0) code = e_wsfi();
  if (code != 0) return nullptr;
  if (texts_.size() >= kKeptTexts) {
    scratch_ = s;
    return &scratch_;
  }
  return &texts_.emplace(bits, s).first->second;
}

void FixedRows::write(const double* v, int n) {
  // the lines of the row, each written once all its texts are made
  lines_.assign(1, std::string());
  for (int k = 0; k < n; ++k) {
    const std::string* t = text(v[k]);
    if (t == nullptr) {  // written by libf2c field by field instead
      Formatted(row_format_.c_str()).dbls(v, n);
      return;
    }
    // the 1x after a line's last field writes nothing
    if (k % per_line_ == 0 && k > 0) lines_.emplace_back();
    if (!lines_.back().empty()) lines_.back() += ' ';
    lines_.back() += *t;
  }
  if (n == 0) {  // an empty record
    Formatted(row_format_.c_str()).dbls(v, n);
    return;
  }
  for (const std::string& l : lines_) Formatted("(a)").chars(l.data(), static_cast<int>(l.size()));
}

List::List() {
  cilist c = f2c::control(f2c::kStdout, nullptr);
  status_ = s_wsle(&c);
}

List::~List() {
  if (status_ == 0) status_ = e_wsle();
  check_written(status_);
}

List& List::chars(const char* s, int len) {
  ftnint type = f2c::kChar;
  ftnint one = 1;
  if (status_ == 0) status_ = do_lio(&type, &one, const_cast<char*>(s), len);
  return *this;
}

List& List::i(int v) {
  ftnint type = f2c::kInteger;
  ftnint one = 1;
  integer value = v;
  if (status_ == 0) status_ = do_lio(&type, &one, reinterpret_cast<char*>(&value), sizeof value);
  return *this;
}

List& List::d(double v) { return dbls(&v, 1); }

List& List::dbls(const double* v, int n) {
  ftnint type = f2c::kDouble;
  ftnint count = n;
  if (status_ == 0 && n > 0) {
    status_ =
        do_lio(&type, &count, reinterpret_cast<char*>(const_cast<double*>(v)), sizeof(doublereal));
  }
  return *this;
}

void blank() { List(); }

bool finish() {
  errno = 0;
  if (std::fflush(stdout) != 0) check_written(1);
  check_written(0);
  f_exit();
  return first_write_error == 0;
}

int write_error() { return first_write_error; }

}  // namespace tabfit::io
