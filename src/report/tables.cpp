/*
 * Prints the observed and the full table, each under one format fixed before its rows. The
 * deviates are computed twice with ftdeviate, once for the width of their column and once for the
 * row.
 */
#include "report/tables.h"

#include "io/fields.h"
#include "io/record.h"
#include "stats/gof.h"

namespace tabfit::report {

void printobserved(int nj, const double* obs, const double* yfit, io::Widths w) {
  io::blank();
  io::List().lit(" Observed Table ------------------------- ");
  io::List().lit("      Observed    Fitted      F-T Deviate ");
  io::Column deviates("f5.2", w);
  // An observed 0 fitted at 2 gives 0 + 1 - 3 = -2, and "-2.00" already fills f5.2; a deviate of
  // -10 or below needs more.
  for (int i = 0; i < nj; ++i) deviates.add(stats::ftdeviate(obs[i], yfit[i]));
  const std::string counts =
      io::group({io::fit_width("f9.2", w, obs, nj), io::fit_width("f9.2", w, yfit, nj)});
  const std::string row =
      "(1x,a1," + io::fit_width("i2", w, nj) + ",a2," + counts + ",8x," + deviates.field() + ")";
  for (int i = 1; i <= nj; ++i) {
    io::Formatted(row)
        .lit("[")
        .i(i)
        .lit("] ")
        .d(obs[i - 1])
        .d(yfit[i - 1])
        .d(stats::ftdeviate(obs[i - 1], yfit[i - 1]));
  }
}

void printfull(int nx, const double* xfit, io::Widths w) {
  io::blank();
  io::List().lit(" Full Table ---- ");
  io::List().lit("       Fitted    ");
  // nx is the largest cell number, so the width found for it serves every row.
  const std::string row =
      "(a1," + io::fit_width("i2", w, nx) + ",a1," + io::fit_width("f9.2", w, xfit, nx) + ")";
  for (int i = 1; i <= nx; ++i) {
    // a1 writes only the closing bracket of "] ".
    io::Formatted(row).lit("[").i(i).lit("] ").d(xfit[i - 1]);
  }
}

}  // namespace tabfit::report
