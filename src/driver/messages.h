// The lines the run writes on standard error: "tabfit: ", then "line N: "
// where a line of the script is the cause, then what happened, in words a
// user can act on. The texts here leave out the program's name and the line.
#ifndef TABFIT_DRIVER_MESSAGES_H
#define TABFIT_DRIVER_MESSAGES_H

#include <string>

#include "core/jobdata.h"
#include "core/status.h"

namespace tabfit::driver {

// Writes one line on standard error; line 0 names no line.
void say(int line, const std::string& what);

std::string ipf_cap_warning();
std::string ipf_cap_note();
std::string score_cap_note(int iterations);
std::string score_cap_warning(int iterations);
// Scoring stopped away from the maximum (engine/recheck.h): observed cell
// `cell` fitted at scored there, at maximum by Newton's fit reported instead.
std::string away_warning(int cell, double scored, double maximum);
std::string boot_failed_warning(int failed, int samples);
std::string scatter_stop_message(int value);
std::string bootmax_message(int nboot);
std::string boot_draws_message(int nboot, int total);

// The model rows against the cells of the data statement (no cells statement)
// or of the cells statement.
std::string row_mismatch_message(bool cells_statement, int cells, int rows);

// A job that cannot go on for a missing or repeated model, data or cells
// statement (Ending::incomplete): which one, and where.
Outcome missing_matrix(const JobData& job);

}  // namespace tabfit::driver

#endif
