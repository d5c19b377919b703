/*
 * Writes records to standard output through libf2c, one object per record. The constructor starts
 * the statement, the item calls add to it and the destructor ends it. libf2c keeps the state of a
 * single statement, so one record must be finished before the next begins. Once a call fails, the
 * object passes over its remaining items, and the first failure is kept for finish and
 * write_error.
 */
#include "io/record.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "io/f2c_api.h"

namespace tabfit::io {

namespace {

// The errno of the first failure, 0 while there is none; later failures do not replace it.
int first_write_error = 0;

// After every record: a failed write of standard output shows in its error
// flag (or in the code libf2c returned).
void check_written(int code) {
  if (first_write_error == 0 && (code != 0 || std::ferror(stdout))) {
    // EIO stands in when errno is 0, so that a failure cannot read as success.
    first_write_error = errno != 0 ? errno : EIO;
  }
}

}  // namespace

Formatted::Formatted(const char* format) {
  cilist c = f2c::control(f2c::kStdout, format);
  status_ = s_wsfe(&c);
}

// The object owns the text because libf2c keeps pointers into the format until the record ends.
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
  // The array is passed in place, which needs int and integer to be the same size.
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

// The temporary is destroyed at once, ending a record without items.
void blank() { List(); }

bool finish() {
  // Cleared so that a failed flush reports its own error and not a stale one. The checks come
  // before f_exit, which closes the units, so no record may follow.
  errno = 0;
  if (std::fflush(stdout) != 0) check_written(1);
  check_written(0);
  f_exit();
  return first_write_error == 0;
}

int write_error() { return first_write_error; }

}  // namespace tabfit::io
