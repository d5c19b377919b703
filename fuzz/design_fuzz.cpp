// libFuzzer harness of tabfit-design's readers: the input's first line is a
// formula, the rest a CSV table. The table is read into factors and counts,
// the formula parsed over its factors, and, while the table stays small, its
// cells, columns and labels built. DesignError is the one way to refuse;
// anything else (a crash, a sanitizer report, another exception, more than
// the run's -timeout) is a finding. The labels and the comment text must
// keep the forms tabfit reads as intended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/rank.h"
#include "design/cells.h"
#include "design/coding.h"
#include "design/error.h"
#include "design/formula.h"
#include "design/labels.h"
#include "design/longtable.h"
#include "design/script.h"

namespace {

using namespace tabfit::design;

void check_labels(const std::vector<std::string>& labels) {
  for (const std::string& l : labels) {
    if (l.empty() || l.size() > 10 || l == ":") std::abort();
    for (unsigned char ch : l) {
      if (ch <= ' ' || ch == 0x7f) std::abort();
    }
  }
}

void check_comment_text(const std::string& text) {
  for (unsigned char ch : comment_text(text)) {
    if (ch < 0x20 || ch == 0x7f) std::abort();
  }
}

void run(const std::string& input) {
  const std::size_t nl = input.find('\n');
  const std::string formula = input.substr(0, nl);
  const std::string csv = nl == std::string::npos ? "" : input.substr(nl + 1);
  const LongTable table = parse_long_table("fuzz.csv", csv, "", {});
  for (const Factor& f : table.factors) {
    check_comment_text(f.name);
    for (const std::string& l : f.levels) check_comment_text(l);
  }
  const std::vector<Term> terms = parse_formula(formula, table.factors, table.count_name);
  hierarchy_gaps(terms, table.factors);
  if (complete_cells(table.factors) > 1000 || column_count(terms, table.factors) > 1000) return;
  const std::vector<int> reference = reference_levels(table.factors, Coding::dummy, {});
  const CellOrder cells = order_cells(table.factors, {});
  const std::vector<Column> columns = model_columns(terms, table.factors, reference);
  if (static_cast<long>(columns.size()) != column_count(terms, table.factors)) std::abort();
  check_labels(column_labels(columns, table.factors));
  // the sparse design from each part's nonzero values must be the design of every
  // column's value
  const tabfit::SparseDesign sparse =
      model_design(terms, columns, cells.kept, table.factors, Coding::dummy, reference);
  for (std::size_t i = 0; i < cells.kept.size(); ++i) {
    const std::vector<double> row = sparse.dense_row(i);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (row[k] !=
          design_value(columns[k], cells.kept[i], table.factors, Coding::dummy, reference)) {
        std::abort();
      }
    }
  }
  tabfit::dependent_columns(sparse);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    run(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const DesignError&) {
  }
  return 0;
}
