#include "design/job.h"

#include <cmath>

#include "design/error.h"
#include "design/labels.h"
#include "design/limits.h"
#include "design/longtable.h"
#include "design/statements.h"

namespace tabfit::design {

namespace {

// The factors from the data, or as declared.
std::vector<Factor> job_factors(const Options& o, LongTable& table) {
  std::vector<Factor> declared;
  for (const std::string& decl : o.factors) {
    Factor f = parse_factor(decl);
    if (find_factor(declared, f.name) >= 0) {
      throw DesignError{"--factor " + f.name + ": the factor is declared twice"};
    }
    declared.push_back(f);
  }
  if (!o.data.empty()) {
    table = read_long_table(o.data, o.count, declared);
    return table.factors;
  }
  if (!o.count.empty()) throw DesignError{"--count needs --data"};
  if (declared.empty()) throw DesignError{"no factors: give --data FILE or --factor"};
  return declared;
}

// The cells of the job, before anything is built for them; params: the
// columns of the model before dependent ones are left out.
void check_cells(const Job& job, long params, long complete) {
  const long cells = static_cast<long>(job.cells.kept.size());
  if (cells > kMaxCells) {
    throw DesignError{"the job would have " + std::to_string(cells) + " cells and " +
                      std::to_string(params) + " parameters; tabfit takes at most " +
                      std::to_string(kMaxCells) + " cells (" + level_counts(job.factors) + " = " +
                      std::to_string(complete) +
                      (complete != cells ? " before leaving cells out" : "") +
                      "): drop a factor, merge levels or leave cells out"};
  }
  if (params > kMaxModelColumns) {
    throw DesignError{"the model has more than " + std::to_string(kMaxModelColumns) +
                      " columns; tabfit takes at most " + std::to_string(kMaxParameters) +
                      " parameters: drop terms from the model or merge levels"};
  }
}

// The parameters of the job: the columns written, dependent ones left out.
void check_parameters(const Job& job, const Options& o) {
  const long cells = static_cast<long>(job.cells.kept.size());
  const long params = static_cast<long>(job.columns.size());
  const int most = o.fit == "score" ? kMaxParameters : kMaxStartedParameters;
  if (params > most) {
    // the term with the most columns
    std::size_t widest = 0, columns = 0;
    for (std::size_t t = 0; t < job.terms.size(); ++t) {
      std::size_t n = 0;
      for (const Column& c : job.columns) n += c.term == job.terms[t] ? 1 : 0;
      if (n > columns) {
        widest = t;
        columns = n;
      }
    }
    throw DesignError{
        "the job would have " + std::to_string(cells) + " cells and " + std::to_string(params) +
        " parameters; tabfit takes at most " + std::to_string(most) + " parameters" +
        (most < kMaxParameters ? " (" + std::to_string(kMaxParameters) + " with --fit score)"
                               : "") +
        ": drop terms from the model, such as " + term_name(job.terms[widest], job.factors) + " (" +
        std::to_string(columns) + " columns), or merge levels"};
  }
}

}  // namespace

Job build_job(const Options& o) {
  Job job;
  job.command = o.command;
  job.comments = o.comments;
  job.data_path = o.data;
  LongTable table;
  job.factors = job_factors(o, table);
  job.count_name = table.count_name;
  job.formula = o.model;
  job.terms = parse_formula(o.model, job.factors, table.count_name);
  for (const std::string& gap : hierarchy_gaps(job.terms, job.factors)) {
    job.warnings.push_back("warning: the model is not hierarchical: " + gap + "; written as given");
  }
  job.coding = o.coding == "effect" ? Coding::effect : Coding::dummy;
  job.reference = reference_levels(job.factors, job.coding, o.references);
  for (const std::string& decl : o.omit) job.omissions.push_back(parse_omit(decl, job.factors));
  for (const std::string& decl : o.omit_diagonal) {
    job.omissions.push_back(parse_omit_diagonal(decl, job.factors));
  }

  check_table_cells(job.factors);
  const long complete = complete_cells(job.factors);
  job.cells = order_cells(job.factors, job.omissions);
  if (job.cells.kept.empty()) throw DesignError{"every cell of the table is left out"};
  check_cells(job, column_count(job.terms, job.factors), complete);
  const std::vector<Column> columns = model_columns(job.terms, job.factors, job.reference);

  if (!o.data.empty()) {
    double total = 0.0;
    for (const Cell& cell : job.cells.kept) {
      auto it = table.counts.find(cell);
      if (it == table.counts.end()) {
        throw DesignError{o.data + ": no row for the cell " + cell_name(job.factors, cell) +
                          " (a count of 0 needs its row too)"};
      }
      job.counts.push_back(it->second.count);
      total = std::trunc(total + it->second.count);
    }
    if (total > kMaxTotal) {
      throw DesignError{o.data + ": the counts add up to more than 2147483647, tabfit's limit"};
    }
  }

  // the design, without the columns that depend on earlier ones
  std::vector<std::vector<int>> full;
  for (const Cell& cell : job.cells.kept) {
    std::vector<int> row;
    for (const Column& c : columns) row.push_back(design_value(c, cell, job.coding, job.reference));
    full.push_back(row);
  }
  const std::vector<int> dependent = dependent_columns(full);
  job.columns.clear();
  std::vector<int> keep;
  for (std::size_t j = 0, d = 0; j < columns.size(); ++j) {
    if (d < dependent.size() && dependent[d] == static_cast<int>(j)) {
      job.dependent.push_back(columns[j]);
      ++d;
    } else {
      job.columns.push_back(columns[j]);
      keep.push_back(static_cast<int>(j));
    }
  }
  for (const std::vector<int>& row : full) {
    std::vector<int> r;
    for (int j : keep) r.push_back(row[j]);
    job.design.push_back(r);
  }
  if (!job.dependent.empty()) {
    std::string names;
    for (const Column& c : job.dependent) {
      names += (names.empty() ? "" : ", ") + column_name(c, job.factors);
    }
    job.warnings.push_back(
        "warning: " + std::to_string(job.dependent.size()) +
        " column(s) left out, fixed by the cells kept or by earlier columns: " + names);
  }
  check_parameters(job, o);
  job.labels = column_labels(job.columns, job.factors);

  bool full_table = false;
  job.statements = option_statements(o, full_table);
  if (full_table) {
    std::vector<std::string> values;
    for (std::size_t i = 1; i <= job.cells.kept.size(); ++i) values.push_back(std::to_string(i));
    job.statements.push_back("cells " + std::to_string(job.cells.kept.size()));
    for (const std::string& l : number_lines(values, 24)) job.statements.push_back(l);
  }
  const Collapse collapse = collapse_statements(o, job.factors, job.cells.kept);
  job.collapse_factors = collapse.factors;
  job.scatter = collapse.scatter;
  for (const std::string& l : collapse.lines) job.statements.push_back(l);
  return job;
}

}  // namespace tabfit::design
