// Results: what a run found, in one place, for the document that
// --format=json writes: how far the run came, the job data as the main fit's
// reports showed them (the bootstrap's refits overwrite the job's own), the
// fit's iteration counts, and the notes of the report.
#ifndef TABFIT_DRIVER_RESULTS_H
#define TABFIT_DRIVER_RESULTS_H

#include <string>
#include <vector>

#include "core/jobdata.h"

namespace tabfit::driver {

struct Results {
  bool checked = false;       // the script was read and its sizes checked
  bool fitted = false;        // the fit succeeded: fit holds its reports' figures
  bool bootstrapped = false;  // the bootstrap ran: the job data hold its summary

  JobData fit;  // the job data as the main fit's reports left them

  bool em_run = false;  // the method ran the EM fit
  int nem = 0;          // its EM iterations begun
  int nsweeps = 0;      // its IPF sweeps in all
  int nscore = 0;       // scoring's passes
  bool converged = false;

  std::vector<std::string> notes;     // the report's notes, as its Note: lines say them
  std::vector<std::string> warnings;  // standard error's lines for them when the job succeeds

  void clear() {
    checked = fitted = bootstrapped = em_run = converged = false;
    nem = nsweeps = nscore = 0;
    notes.clear();
    warnings.clear();
  }
};

// The mean observed cell size of the fit summary: the total over the cells in
// single precision; a job of no observed cells (scoring alone after "data 0")
// has no mean: 0.
inline double mean_cell_size(const JobData& job) {
  const float mean = job.nj > 0 ? static_cast<float>(job.total) / static_cast<float>(job.nj) : 0.0f;
  return static_cast<double>(mean);
}

}  // namespace tabfit::driver

#endif
