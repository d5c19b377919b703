#include "input/summary.h"

#include "io/record.h"

namespace tabfit::input {

void printsummary(int nx, int nj, int npar, double conv, int method) {
  io::blank();
  io::blank();
  io::List().lit(" Output: ");
  io::blank();
  io::Formatted("(1x,a,i3)").lit(" No. cells complete table= ").i(nx);
  io::Formatted("(1x,a,i3)").lit(" No. cells observed table= ").i(nj);
  io::Formatted("(1x,a,i3)").lit(" No. parameters estimated= ").i(npar);
  io::Formatted("(1x,a,e9.3)").lit(" Convergence criterion   = ").d(conv);
  io::blank();
  if (method == 3) {
    io::Formatted("(1x,a)").lit(" Fitting via EM algorithm");
  } else {
    io::Formatted("(1x,a)").lit(" Fitting via Fisher score algorithm");
  }
  io::blank();
}

}  // namespace tabfit::input
