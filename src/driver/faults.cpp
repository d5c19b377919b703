/*
 * Writes the one-line notes and stop messages of a run through the io record writers.
 */
#include "driver/faults.h"

#include "fit/emfit.h"
#include "io/record.h"

namespace tabfit::driver {

void report_ipf_cap() {
  io::Formatted("(1x,a,i7,a)")
      .lit(" Note: IPF stopped after")
      .i(fit::kMaxIpfSweeps)
      .lit(" sweeps in all without converging");
}

// The count printed is the one the caller passes, whereas the IPF note above prints the constant
// kMaxIpfSweeps.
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

}  // namespace tabfit::driver
