// The report's records. Every line of the report is one record on standard
// output, written by libf2c: either a formatted record under a Fortran format
// string, or a list-directed record. Records are built as temporaries and
// written when the full expression ends:
//
//   io::Formatted("(1x,a,i3)").lit(" No. cells complete table= ").i(nx);
//   io::List().lit(" Output: ");
//   io::blank();
//
// Character items are written with their full declared length: lit() takes the
// length of a string literal (trailing blanks included), chars() an explicit
// length for fixed-width buffers such as words and term names.
#ifndef TABFIT_IO_RECORD_H
#define TABFIT_IO_RECORD_H

#include <cstddef>
#include <string>

namespace tabfit::io {

// One formatted record (or several lines, where the format holds "/").
class Formatted {
 public:
  explicit Formatted(const char* format);
  // A format built at run time (see io/fields.h), kept until the record ends.
  explicit Formatted(std::string format);
  Formatted(const Formatted&) = delete;
  Formatted& operator=(const Formatted&) = delete;
  ~Formatted();

  template <std::size_t N>
  Formatted& lit(const char (&s)[N]) {
    return chars(s, static_cast<int>(N - 1));
  }
  Formatted& chars(const char* s, int len);
  Formatted& i(int v);
  Formatted& ints(const int* v, int n);
  Formatted& d(double v);
  Formatted& dbls(const double* v, int n);

 private:
  std::string format_;
  int status_;
};

// One list-directed record (record length 80, as libf2c writes it).
class List {
 public:
  List();
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List();

  template <std::size_t N>
  List& lit(const char (&s)[N]) {
    return chars(s, static_cast<int>(N - 1));
  }
  List& chars(const char* s, int len);
  List& i(int v);
  List& d(double v);
  List& dbls(const double* v, int n);

 private:
  int status_;
};

// A blank line of the report: an empty list-directed record.
void blank();

// Flushes and closes libf2c's units; call on every way out of the program.
// Returns false when a record could not be written (write_error says why).
bool finish();

// The errno of the first record that could not be written (0: none); checked
// at every record. Writing goes on being attempted, to no effect.
int write_error();

}  // namespace tabfit::io

#endif
