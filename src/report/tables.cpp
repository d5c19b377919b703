#include "report/tables.h"

#include "io/record.h"
#include "stats/gof.h"

namespace tabfit::report {

void printobserved(int nj, const double* obs, const double* yfit) {
  io::blank();
  io::List().lit(" Observed Table ------------------------- ");
  io::List().lit("      Observed    Fitted      F-T Deviate ");
  for (int i = 1; i <= nj; ++i) {
    io::Formatted("(1x,a1,i2,a2,2f9.2,8x,f5.2)")
        .lit("[")
        .i(i)
        .lit("] ")
        .d(obs[i - 1])
        .d(yfit[i - 1])
        .d(stats::ftdeviate(obs[i - 1], yfit[i - 1]));
  }
}

void printfull(int nx, const double* xfit) {
  io::blank();
  io::List().lit(" Full Table ---- ");
  io::List().lit("       Fitted    ");
  for (int i = 1; i <= nx; ++i) {
    // a1 writes only the closing bracket of "] ".
    io::Formatted("(a1,i2,a1,f9.2)").lit("[").i(i).lit("] ").d(xfit[i - 1]);
  }
}

}  // namespace tabfit::report
