// Results: what a run found, in one place, for the reports and the document
// that --format=json writes: how far the run came, the main fit's result, the
// collapsed table, the bootstrap's result, and the notes of the report.
#ifndef TABFIT_DRIVER_RESULTS_H
#define TABFIT_DRIVER_RESULTS_H

#include <string>
#include <vector>

#include "boot/bootstrap.h"
#include "core/fitresult.h"
#include "engine/extended.h"
#include "stats/diagnose.h"

namespace tabfit::driver {

struct Results {
  bool checked = false;       // the script was read and its sizes checked
  bool attempted = false;     // the main fit ran: fit holds its result
  bool fitted = false;        // and succeeded
  bool collapsed = false;     // the collapsed table was computed: ncell, coll
  bool bootstrapped = false;  // the bootstrap ran: boot holds its result

  stats::DesignCheck design;  // the design's rank, checked before the fit
  FitResult fit;
  int ncell = 0;
  std::vector<double> coll;
  boot::BootResult boot;
  // The document's figures of the extended fit (engine/extended.h), found
  // when a document is written of a fit that succeeded.
  bool faced = false;
  engine::JobFace face;

  std::vector<std::string> notes;     // the report's notes, as its Note: lines say them
  std::vector<std::string> warnings;  // standard error's lines for them when the job succeeds

  void clear() { *this = Results{}; }
};

// The mean observed cell size of the fit summary: the total over the cells in
// single precision; a job of no observed cells (scoring alone after "data 0")
// has no mean: 0.
inline double mean_cell_size(int total, int nj) {
  const float mean = nj > 0 ? static_cast<float>(total) / static_cast<float>(nj) : 0.0f;
  return static_cast<double>(mean);
}

}  // namespace tabfit::driver

#endif
