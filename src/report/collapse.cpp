/*
 * Writes a heading and then one record per cell, all under one format built from ncell and the
 * whole array coll before the loop.
 */
#include "report/collapse.h"

#include "io/fields.h"
#include "io/record.h"

namespace tabfit::report {

void printcollapsed(int ncell, const double* coll, io::Widths w) {
  io::blank();
  io::List().lit(" Collapsed table ------------ ");
  io::blank();
  const std::string row =
      "(a1," + io::fit_width("i2", w, ncell) + ",a2," + io::fit_width("f9.2", w, coll, ncell) + ")";
  for (int k = 1; k <= ncell; ++k) {
    io::Formatted(row).lit("[").i(k).lit("] ").d(coll[k - 1]);
  }
}

}  // namespace tabfit::report
