// Fields that widen. A value too wide for its field is all asterisks in a
// Fortran record; in a job larger than the sizes of earlier versions the report
// gives such a field the width the value needs instead. A job within those sizes
// (100 complete cells, 100 observed cells, 100 parameters) keeps its report byte
// for byte, asterisks included.
//
//   const io::Widths w = io::widths_for(nx, nj, npar);
//   const std::string cell = io::fit_width("i2", w, nj);       // "i2", or "i4" for 1500
//   const std::string fmt = "(1x,a1," + cell + ",a2,f9.2)";
//
// A column of a table takes one width for all its rows: the width of its widest
// value.
#ifndef TABFIT_IO_FIELDS_H
#define TABFIT_IO_FIELDS_H

#include <string>
#include <vector>

namespace tabfit::io {

enum class Widths {
  fixed,  // every field as its descriptor gives it
  grow,   // a field widens just enough for its widest value
};

// The layout of the report of a job with nx complete cells, nj observed cells
// and npar parameters.
Widths widths_for(int nx, int nj, int npar);

// The columns libf2c writes for v under the descriptor ("i3", "f9.2"): digits,
// sign, point and decimals, with the leading zero of "0.50" dropped and no sign
// on a value that rounds to zero; nan, -nan, inf and -inf as written.
int needed_width(const char* descriptor, double v);

// A column of figures under one descriptor: the field that holds every value
// added (the descriptor as given with Widths::fixed).
class Column {
 public:
  Column(const char* descriptor, Widths w);
  void add(double v);
  std::string field() const;
  int width() const { return width_; }  // the w of field()

 private:
  const char* descriptor_;
  Widths widths_;
  int width_;
};

// The descriptor as given, or with Widths::grow the narrowest field of the same
// kind and decimals, at least as wide, that holds every one of the n values.
// An e or d descriptor is returned as given: at the widths of the report it
// holds every value.
std::string fit_width(const char* descriptor, Widths w, const double* v, int n);
std::string fit_width(const char* descriptor, Widths w, const int* v, int n);
std::string fit_width(const char* descriptor, Widths w, double v);

// One field per column, written as a format writes a repeated group: the same
// field n times as "2f9.2" or "4(2x,f9.3)", different fields one after the other
// ("2x,f9.3,2x,f12.3"). before and after surround each field.
std::string group(const std::vector<std::string>& fields, const char* before = "",
                  const char* after = "");

}  // namespace tabfit::io

#endif
