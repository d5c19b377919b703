/*
 * Builds the texts that tell a user how a run ended or what it warns of, and writes such lines to
 * standard error. Only say writes; the other functions hand back their words without a line break,
 * so a caller can put the same text in the report's notes and on standard error. missing_matrix
 * returns a whole Outcome instead, whose line and message runjob passes to say when the job is
 * incomplete.
 */
#include "driver/messages.h"

#include <cstdio>

#include "core/quote.h"
#include "fit/emfit.h"

namespace tabfit::driver {

void say(int line, const std::string& what) {
  const std::string shown = printable(what);  // one line, nothing a terminal acts on
  if (line > 0) {
    std::fprintf(stderr, "tabfit: line %d: %s\n", line, shown.c_str());
  } else {
    std::fprintf(stderr, "tabfit: %s\n", shown.c_str());
  }
}

std::string ipf_cap_warning() {
  return "the EM fit stopped after " + std::to_string(fit::kMaxIpfSweeps) +
         " IPF sweeps without converging: its fitted table is the last one reached "
         "(a smaller criterion than conv can reach?)";
}

std::string ipf_cap_note() {
  return "IPF stopped after " + std::to_string(fit::kMaxIpfSweeps) +
         " sweeps in all without converging";
}

std::string score_cap_note(int iterations) {
  return "scoring stopped after " + std::to_string(iterations) + " iterations without converging";
}

std::string score_cap_warning(int iterations) {
  return "scoring stopped after " + std::to_string(iterations) +
         " iterations without converging: the estimates are those of the last iteration";
}

std::string away_warning(int cell, double scored, double maximum) {
  // The fixed words take 48 characters, an int at most 11 and each %.6g at most 13, so 85 in all
  // fit.
  char buf[160];
  std::snprintf(buf, sizeof buf, "observed cell %d fitted at %.6g where the maximum has %.6g", cell,
                scored, maximum);
  return std::string("scoring stopped away from the maximum (") + buf +
         "): the fit reported is Newton's from scoring's estimates, whose decomposition keeps "
         "the directions that the generalized inverse dropped at these counts";
}

std::string boot_failed_warning(int failed, int samples) {
  return std::to_string(failed) + " of " + std::to_string(samples) +
         " bootstrap refits failed (a fault, an iteration bound, or a statistic that is not "
         "finite): they enter the summary as they are";
}

std::string scatter_stop_message(int value) {
  return "collapse statement: scatter value " + std::to_string(value) +
         " is above 100, the largest collapsed table";
}

// The limit is spelled out in the text while the caller tests BOOTMAX, so a change to one needs
// the other.
std::string bootmax_message(int nboot) {
  return "boot statement: " + std::to_string(nboot) + " samples, at most 1000";
}

// The caller multiplies as doubles, since the product can exceed an int: 1000 samples of 20000000
// counts are 2e10 draws, above the bound.
std::string boot_draws_message(int nboot, int total) {
  return "boot statement: bootstrap not run: " + std::to_string(nboot) + " samples of a total of " +
         std::to_string(total) + " counts would draw more than 1e10 times";
}

std::string row_mismatch_message(bool cells_statement, int cells, int rows) {
  std::string s = std::string(cells_statement ? "cells" : "data") +
                  " statement: " + std::to_string(cells) + " cells, but the model statement has " +
                  std::to_string(rows) + " rows";
  // Without a cells statement the rows are held against the data's own cells, so the text says
  // that none was given.
  if (!cells_statement) s += " and there is no cells statement";
  return s;
}

Outcome missing_matrix(const JobData& job) {
  // Repetition is tested first because run also calls this after a completed fit, when neither
  // statement is missing.
  if (job.line_repeat != 0) {
    const char* kind = job.kind_repeat == 1 ? "model" : job.kind_repeat == 2 ? "data" : "cells";
    return Outcome{Ending::incomplete, job.line_repeat,
                   std::string(kind) + " statement repeated (the first is at line " +
                       std::to_string(job.line_first) + "): the job cannot go on",
                   "repeated statement"};
  }
  std::string what;
  if (job.line_model == 0 && job.line_data == 0) {
    what = "the script has neither a model nor a data statement";
  } else if (job.line_model == 0) {
    what = "the script has no model statement";
  } else {
    // Reached without testing line_data, so callers must come here only with a statement repeated
    // or missing.
    what = "the script has no data statement";
  }
  // A statement that is absent has no line to name, hence 0.
  return Outcome{Ending::incomplete, 0, "missing matrix: " + what, "missing matrix"};
}

}  // namespace tabfit::driver
