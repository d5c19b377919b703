/*
 * Reports the odds ratio and the proportion of a collapsed table between rules. oddspropreport
 * computes the figures through stats/collapse; printproportion only draws the ones it is given, so
 * it also serves figures computed elsewhere.
 */
#include "report/oddsprop.h"

#include <cmath>

#include "io/fields.h"
#include "io/record.h"
#include "stats/collapse.h"

namespace tabfit::report {

namespace {

void rule() { io::List().lit("--------------"); }

}  // namespace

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
  // Each slash starts a new line, so the items must go in the order numerator, bar with figures,
  // denominator; a missing or extra item shifts the ones after it.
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
    // The statistic comes as a logarithm: cells 6, 2, 3, 4 give log(6 * 4 / 2 / 3), shown as 4.
    const double ratio = std::exp(stats::logoddsratio(coll, oddscell));
    io::Formatted("(a5," + io::fit_width("f9.2", w, ratio) + ")").lit("  OR ").d(ratio);
    rule();
  }
  if (iprop != 0 || icase != 0) {
    const int kind = iprop != 0 ? 1 : 2;
    // With cells 3 and 2, kind 1 gives 3 / 5 = 0.6 and kind 2 gives 6 / 8 = 0.75.
    const double p = stats::proportion(coll, propij, kind);
    rule();
    printproportion(kind, propij, &p, 1, w);
    rule();
  }
}

}  // namespace tabfit::report
