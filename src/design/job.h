// Everything a job script holds, built from the command line and the data,
// with every check made before anything is written.
#ifndef TABFIT_DESIGN_JOB_H
#define TABFIT_DESIGN_JOB_H

#include <string>
#include <vector>

#include "design/cells.h"
#include "design/coding.h"
#include "design/factors.h"
#include "design/formula.h"
#include "design/longtable.h"
#include "design/options.h"

namespace tabfit::design {

struct Job {
  std::vector<std::string> command;
  std::vector<std::string> comments;
  std::string data_path;  // empty: no data statement
  std::string count_name;
  std::vector<Factor> factors;
  std::string formula;
  std::vector<Term> terms;
  Coding coding = Coding::dummy;
  std::vector<int> reference;
  std::vector<Omission> omissions;
  CellOrder cells;
  std::vector<Column> columns;    // the columns written
  std::vector<Column> dependent;  // the columns left out as dependent
  std::vector<std::string> labels;
  SparseDesign design;         // row per kept cell, a column per parameter
  std::vector<double> counts;  // per observed cell; empty without data
  // With an offset column (a complete table): its name, whether it holds the
  // logs of the exposures (--offset-log), and each kept cell's offset, on the
  // log scale; empty: none.
  std::string offset_name;
  bool offset_log = false;
  std::vector<double> offset;
  // An incomplete table (latent factors, partly classified counts, a map):
  // the factors of the observed table and its cells, a level per factor
  // (kUnclassified where the cell sums over the factor), and for each kept
  // cell the observed cell it falls into, from 1. All empty when the
  // complete table is the observed one.
  std::vector<Factor> observed_factors;
  std::vector<Cell> observed_cells;
  std::vector<int> filter;
  int latent = 0;             // the first factors: latent ones, then the pattern, if any
  int pattern = -1;           // the factor of the patterns of what was classified, or -1
  std::string map_path;       // --map
  std::vector<double> start;  // start values (latent factors)
  long seed = 0;              // the seed they were drawn with
  std::vector<int> collapse_factors;
  std::vector<int> scatter;             // collapsed cell (1-based) per kept cell
  std::vector<std::string> statements;  // the option statements, in order
  std::vector<std::string> warnings;    // for standard error
};

// Throws DesignError with the message for the one line on standard error.
// read: the table of the options' data, read already (read_table), or null.
Job build_job(const Options& options, const Table* read = nullptr);

// The table of the options' --data, read once for every model built on it
// (empty without --data, or with --map, whose data build_job reads itself).
Table read_table(const Options& options);

}  // namespace tabfit::design

#endif
