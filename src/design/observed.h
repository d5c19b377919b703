// The observed table of a job and its counts. A complete table is observed
// cell by cell; an incomplete one (latent factors, partly classified counts,
// a map of observed categories) has fewer observed cells, each the sum of
// some of the complete table's: the filter vector says which.
#ifndef TABFIT_DESIGN_OBSERVED_H
#define TABFIT_DESIGN_OBSERVED_H

#include "design/job.h"
#include "design/longtable.h"
#include "design/map.h"
#include "design/options.h"
#include "design/patterns.h"

namespace tabfit::design {

// Sets the job's observed factors, observed cells and filter from its kept
// cells: observed cells in the order of their levels (the pattern first),
// a map's categories in the order of the data. first_data: the index of the
// first factor the data show. Throws DesignError for a category of the data
// that no cell of the map is seen as.
void observe(Job& job, const LongTable& table, const CategoryMap& map, const Patterns& patterns,
             int first_data);

// The counts of the observed cells (the kept cells of a complete table). A
// cell without a row is refused, or a count of 0 with --absent zero; with
// an offset column, the offsets of the kept cells too, and a cell without a
// row is refused whatever --absent says (it has no exposure).
void read_counts(Job& job, const LongTable& table, const Options& o, int first_data);

}  // namespace tabfit::design

#endif
