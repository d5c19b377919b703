#include "io/record.h"

#include "io/f2c_api.h"

namespace tabfit::io {

Formatted::Formatted(const char* format) {
  cilist c = f2c::control(f2c::kStdout, format);
  status_ = s_wsfe(&c);
}

Formatted::~Formatted() {
  if (status_ == 0) e_wsfe();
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

List::List() {
  cilist c = f2c::control(f2c::kStdout, nullptr);
  status_ = s_wsle(&c);
}

List::~List() {
  if (status_ == 0) e_wsle();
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

void finish() { f_exit(); }

}  // namespace tabfit::io
