#include "driver/faults.h"

#include "fit/emfit.h"
#include "io/record.h"

namespace tabfit::driver {

void print_fault(int ifault) {
  switch (ifault) {
    case 1:
      io::List().lit("Error: an element of the filter vector from y to x");
      io::List().lit("       is outside nj, the number of observed cells");
      break;
    case 2:
      io::List().lit("Error: all the elements of c (the model matrix) ").lit("are equal");
      break;
    case 3:
      io::List().lit("Error: A problem was encountered inverting the");
      io::List().lit("       information matrix.  Try the EM option");
      break;
    case 4:
      io::List().lit("Error: Matrix algebra problem in score algorithm");
      break;
    case 5:
      io::List().lit("Error: Unable to solve for starting log-linear");
      io::List().lit("       parameters.  Possible design matrix error");
      break;
    default:
      break;
  }
}

void report_ipf_cap() {
  io::Formatted("(1x,a,i7,a)")
      .lit(" Note: IPF stopped after")
      .i(fit::kMaxIpfSweeps)
      .lit(" sweeps in all without converging");
}

void report_score_cap(int iterations) {
  io::Formatted("(1x,a,i4,a)")
      .lit(" Note: scoring stopped after")
      .i(iterations)
      .lit(" iterations without converging");
}

void report_scatter_stop() { io::List().lit(" Scatter value > IMAX in collapse command"); }

void report_bootmax_stop() { io::List().lit(" bootstrap parameter >BOOTMAX "); }

void report_boot_draws() {
  io::Formatted("(1x,a)").lit(" Note: bootstrap not run: samples times total of counts above 1e10");
}

void report_refusal(const char* word, const std::string& what) {
  io::List().lit(" ERROR: Value out of range in input ");
  std::string w = word;
  w.resize(10, ' ');
  const std::string msg = " Problem is -->" + w + "<-- " + what;
  io::List().chars(msg.data(), static_cast<int>(msg.size()));
}

}  // namespace tabfit::driver
