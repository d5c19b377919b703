#include "report/oddsprop.h"

#include <cmath>

#include "core/limits.h"
#include "io/fields.h"
#include "io/record.h"

namespace tabfit::report {

namespace {

// Cell k (1-based) of a collapsed table; a cell number outside the table
// (which the statements refuse) reads as an empty cell.
double cell(const double* t, int k) { return (k >= 1 && k <= IMAX) ? t[k - 1] : 0.0; }

void rule() { io::List().lit("--------------"); }

}  // namespace

double logoddsratio(const double* t, const int* oddscell) {
  double a = cell(t, oddscell[0]);
  double b = cell(t, oddscell[1]);
  double c = cell(t, oddscell[2]);
  double d = cell(t, oddscell[3]);
  // One empty cell: a half is added to all four.
  if (a == 0.0 || b == 0.0 || c == 0.0 || d == 0.0) {
    a = a + 0.5;
    b = b + 0.5;
    c = c + 0.5;
    d = d + 0.5;
  }
  const double ratio = ((a * d) / b) / c;
  return std::log(ratio);
}

double proportion(const double* t, const int* propij, int kind) {
  const double a = cell(t, propij[0]);
  const double b = cell(t, propij[1]);
  const double num = (kind == 1) ? a : 2.0 * a;
  const double den = num + b;
  // Two empty cells (0 / 0): the proportion is taken as 0 rather than NaN.
  if (den == 0.0) return 0.0;
  return num / den;
}

void printproportion(int kind, const int* propij, const double* figures, int nfigures,
                     io::Widths w) {
  const bool boot = nfigures > 1;
  const std::string i = io::fit_width("i2", w, propij[0]);
  const std::string j = io::fit_width("i2", w, propij[1]);
  std::string bar = io::fit_width("f5.3", w, figures[0]);
  if (boot) {
    bar += "," +
           io::group({io::fit_width("f10.3", w, figures[1]), io::fit_width("f10.3", w, figures[2]),
                      io::fit_width("f10.3", w, figures[3])}) +
           ",";
  }
  io::Formatted f("(1x/a," + i + ",a/a," + bar + "/a," + i + ",a," + j + ",a/)");
  if (kind == 1) {
    f.lit("  [").i(propij[0]).lit("]").lit("--------- ");
  } else if (boot) {
    f.lit("2*[").i(propij[0]).lit("]").lit("----------- ");
  } else {
    f.lit(" 2*[").i(propij[0]).lit("]").lit("----------- ");
  }
  f.dbls(figures, nfigures);
  if (kind == 1) {
    f.lit("[");
  } else {
    f.lit("2*[");
  }
  f.i(propij[0]).lit("]+[").i(propij[1]).lit("]");
}

void oddspropreport(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                    const int* propij, io::Widths w) {
  if (iodds != 0) {
    rule();
    const double ratio = std::exp(logoddsratio(coll, oddscell));
    io::Formatted("(a5," + io::fit_width("f9.2", w, ratio) + ")").lit("  OR ").d(ratio);
    rule();
  }
  if (iprop != 0 || icase != 0) {
    const int kind = iprop != 0 ? 1 : 2;
    const double p = proportion(coll, propij, kind);
    rule();
    printproportion(kind, propij, &p, 1, w);
    rule();
  }
}

}  // namespace tabfit::report
