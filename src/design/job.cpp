/*
 * Turns the parsed options into a Job: the factors, the terms, the cells kept, the independent
 * design columns and the text statements. build_job drives it and the helpers above it either
 * supply a piece or refuse the job by throwing DesignError. The factor list is settled first,
 * since terms, references, omissions and columns refer to factors by their index in it. Size
 * checks come before the costly step they guard: cells and column count before the columns are
 * built, leading columns before the full search for dependent ones. A caller may read the data
 * ahead with read_table and pass the result on.
 */
#include "design/job.h"

#include <algorithm>
#include <cmath>

#include "core/quote.h"
#include "core/rank.h"
#include "design/element.h"
#include "design/error.h"
#include "design/labels.h"
#include "design/limits.h"
#include "design/longtable.h"
#include "design/map.h"
#include "design/numbers.h"
#include "design/observed.h"
#include "design/patterns.h"
#include "design/start.h"
#include "design/statements.h"

namespace tabfit::design {

namespace {

// Parses the declarations in the order given and refuses a repeated name, because factors are
// later looked up by name and a second one could not be reached.
std::vector<Factor> declared_factors(const Options& o) {
  std::vector<Factor> declared;
  for (const std::string& decl : o.factors) {
    Factor f = parse_factor(decl);
    if (find_factor(declared, f.name) >= 0) {
      throw DesignError{"--factor " + f.name + ": the factor is declared twice"};
    }
    declared.push_back(f);
  }
  return declared;
}

ReadRules read_rules(const Options& o) {
  ReadRules rules;
  rules.sizes = o.sizes;
  rules.sorted = o.levels == "sorted";
  rules.sum_over = o.sum_over;
  // The logged offset takes precedence: when both options are set, the plain one is ignored and
  // offset_log is true.
  rules.offset = o.offset_log.empty() ? o.offset : o.offset_log;
  rules.offset_log = !o.offset_log.empty();
  return rules;
}

// The factors from the data (or the map), or as declared; the data as read
// already when read is not null.
std::vector<Factor> job_factors(const Options& o, const Table* read, LongTable& table,
                                CategoryMap& map) {
  const std::vector<Factor> declared = declared_factors(o);
  const ReadRules rules = read_rules(o);
  if (!o.map.empty()) {
    if (o.data.empty()) throw DesignError{"--map needs --data, the counts of the categories"};
    map = read_map(o.map, declared, rules.sorted);
    // No declared factors are passed here; they went to read_map, since they describe the map's
    // factors and not the single category column of the data.
    table = read_long_table(o.data, o.count, {}, rules);
    if (table.factors.size() != 1 || table.factors[0].name != map.observed) {
      throw DesignError{"--map " + o.map + ": " + o.data + " must have the column " + map.observed +
                        " (the map's last) and the counts, no other (its factors " + "are " +
                        factor_list(table.factors) + ")"};
    }
    // The job's factors come from the map, while table keeps the counts by observed category;
    // build_job needs both.
    return map.factors;
  }
  if (!o.data.empty()) {
    // table stays empty on this path, so build_job has to take its counts from *read under the
    // same condition.
    if (read != nullptr) return read->factors;
    table = read_table(o);
    return table.factors;
  }
  if (!o.count.empty()) throw DesignError{"--count needs --data"};
  if (!o.sum_over.empty()) throw DesignError{"--sum-over needs --data"};
  if (declared.empty()) throw DesignError{"no factors: give --data FILE or --factor"};
  return declared;
}

// --scores FACTOR=S,S,...: numbers, one per level.
void set_scores(const Options& o, std::vector<Factor>& factors) {
  for (const std::string& decl : o.scores) {
    const std::string where = "--scores " + quoted(decl) + ": ";
    const std::size_t eq = decl.find('=');
    if (eq == std::string::npos) throw DesignError{where + "expected FACTOR=SCORE,SCORE,..."};
    // For "A=1,2,4" the factor is A and the three scores go to its levels in their order, so A
    // must have exactly three levels.
    const int f = find_factor(factors, trim(decl.substr(0, eq)));
    if (f < 0) {
      throw DesignError{where + "no factor " + quoted(trim(decl.substr(0, eq))) +
                        " (the factors are " + factor_list(factors) + ")"};
    }
    // Empty scores stand for the default 1, 2, 3, ..., so a non-empty list shows that the factor
    // has been given scores already.
    if (!factors[f].scores.empty()) throw DesignError{where + "a second --scores of the factor"};
    std::vector<double> scores;
    // split keeps empty pieces, so a score missing between two commas still reaches read_real
    // instead of silently shortening the list.
    for (const std::string& piece : split(decl.substr(eq + 1), ',')) {
      const std::string t = trim(piece);
      double v = 0.0;
      if (!read_real(t, v)) {
        throw DesignError{where + quoted(t) + " is not a number (a score is a decimal number, " +
                          "such as 2.5 or -1e-3)"};
      }
      scores.push_back(v);
    }
    if (scores.size() != factors[f].levels.size()) {
      throw DesignError{where + factors[f].name + " has " +
                        std::to_string(factors[f].levels.size()) + " levels, and " +
                        std::to_string(scores.size()) + " scores are given"};
    }
    factors[f].scores = scores;
  }
}

// A column of the data that no term of the formula uses.
void check_used(const Job& job, const Options& o, int first_data) {
  // Latent factors are checked only past this return too, so a job without data, or without
  // every_column_used, has none of its factors checked.
  if (o.data.empty() || !o.every_column_used) return;
  std::vector<bool> used(job.factors.size(), false);
  for (const Term& t : job.terms) {
    for (int code : t) {
      const Element e = decode_element(code);
      used[e.f] = true;
      // Only these kinds name a second factor. lin is encoded with 0 in that place, so marking e.g
      // for it would wrongly count factor 0 as used.
      if (e.kind == Kind::symm || e.kind == Kind::diag || e.kind == Kind::same) used[e.g] = true;
    }
  }
  // Starts at the data's factors. A pattern factor sits between them and the latent ones and falls
  // in neither loop, as its terms are added by build_job and not by the user's formula.
  for (std::size_t f = first_data; f < job.factors.size(); ++f) {
    if (used[f]) continue;
    const std::string& name = job.factors[f].name;
    throw DesignError{"the column " + name + " is neither in the formula nor the count: put it " +
                      "in the formula, or give --sum-over " + name +
                      " to add the counts over its levels"};
  }
  for (int f = 0; f < job.latent; ++f) {
    if (!used[f]) {
      throw DesignError{"--latent " + job.factors[f].name + ": the formula does not use it"};
    }
  }
}

// The cells of the job, before anything is built for them; params: the
// columns of the model before dependent ones are left out.
void check_cells(const Job& job, const Sizes& sizes, long params, long complete) {
  // Counts the cells left after omissions; complete is the full product of the level counts and
  // appears only in the message, to show what was left out.
  const long cells = static_cast<long>(job.cells.kept.size());
  if (cells > sizes.cells) {
    throw DesignError{"the job would have " + std::to_string(cells) + " cells and " +
                      std::to_string(params) + " parameters; " + sizes.program + " takes at most " +
                      std::to_string(sizes.cells) + " cells (" + level_counts(job.factors) + " = " +
                      std::to_string(complete) +
                      (complete != cells ? " before leaving cells out" : "") +
                      "): drop a factor, merge levels or leave cells out"};
  }
  if (params > kMaxModelColumns) {
    throw DesignError{"the model has more than " + std::to_string(kMaxModelColumns) + " columns; " +
                      sizes.program + " takes at most " + std::to_string(sizes.parameters) +
                      " parameters: drop terms from the model or merge levels"};
  }
}

// The most parameters the job may have.
long most_parameters(const Options& o) {
  // Any fit other than "score", an empty one included, gets the started_parameters limit.
  return o.fit == "score" ? o.sizes.parameters : o.sizes.started_parameters;
}

// The refusal of a job of more parameters than most_parameters: params, the
// parameters it would have ("more than N" when only that is known), and
// the columns its terms have.
DesignError too_many_parameters(const Job& job, const Options& o, const std::string& params,
                                const std::vector<Column>& columns) {
  const long most = most_parameters(o);
  // the term with the most columns
  std::size_t widest = 0, most_columns = 0;
  // Counts each term's columns by comparing terms. The strict comparison below keeps the first of
  // equally wide terms, which is one of lowest order because job.terms is sorted by size.
  for (std::size_t t = 0; t < job.terms.size(); ++t) {
    std::size_t n = 0;
    for (const Column& c : columns) n += c.term == job.terms[t] ? 1 : 0;
    if (n > most_columns) {
      widest = t;
      most_columns = n;
    }
  }
  return DesignError{
      "the job would have " + std::to_string(job.cells.kept.size()) + " cells and " + params +
      " parameters; " + o.sizes.program + " takes at most " + std::to_string(most) + " parameters" +
      (most < o.sizes.parameters ? " (" + std::to_string(o.sizes.parameters) + " with --fit score)"
                                 : "") +
      ": drop terms from the model, such as " + term_name(job.terms[widest], job.factors) + " (" +
      std::to_string(most_columns) + " columns), or merge levels"};
}

// The parameters of the job: the columns written, dependent ones left out.
void check_parameters(const Job& job, const Options& o) {
  const long params = static_cast<long>(job.columns.size());
  if (params > most_parameters(o)) {
    throw too_many_parameters(job, o, std::to_string(params), job.columns);
  }
}

// Before the columns of a design are decided one by one: when there are more
// than twice as many as the job may have parameters and its first most + 1
// columns are all independent of those before them, the job is refused at
// once. A column's independence depends on the columns before it alone, so
// that these first decisions are those of the whole design, and the work is
// that of most + 1 columns, not of every column built (up to 10000, some
// minutes). Fewer columns are all decided, and the refusal gives their
// count.
void check_first_columns(const Job& job, const Options& o, const SparseDesign& full,
                         const std::vector<Column>& columns) {
  const long most = most_parameters(o);
  // With a limit of 100, up to 201 columns pass straight on to the full decision; from 202 on, the
  // first 101 are tested.
  if (static_cast<long>(columns.size()) <= 2 * most + 1) return;
  std::vector<int> first(static_cast<std::size_t>(most + 1));
  for (std::size_t k = 0; k < first.size(); ++k) first[k] = static_cast<int>(k);
  // A single dependent column among the first most + 1 leaves the outcome open, so nothing is
  // refused here and check_parameters decides after the full search.
  if (tabfit::dependent_columns(full.with_columns(first), o.threads).empty()) {
    throw too_many_parameters(job, o, "more than " + std::to_string(most), columns);
  }
}

}  // namespace

// Reads the data under the same declarations and rules that build_job would use, so its result can
// stand in for that read. Without data, or with a map, it returns an empty table, and build_job
// does not use it.
Table read_table(const Options& o) {
  if (o.data.empty() || !o.map.empty()) return Table{};
  return read_long_table(o.data, o.count, declared_factors(o), read_rules(o));
}

// Builds the job in an order later steps rely on: factors, terms, cells, columns, then statements.
// read may be null, and the data are then read here; otherwise it is only borrowed for the length
// of the call. A refusal at any step throws, so no partly built job is returned.
Job build_job(const Options& o, const Table* read) {
  Job job;
  job.command = o.command;
  job.comments = o.comments;
  job.data_path = o.data;
  job.map_path = o.map;
  LongTable own;
  CategoryMap map;
  // With a map the data are read by job_factors in a different way, so a table read ahead is
  // dropped.
  if (!o.map.empty()) read = nullptr;
  const std::vector<Factor> data_factors = job_factors(o, read, own, map);
  const LongTable& table = read != nullptr && !o.data.empty() ? *read : own;
  job.count_name = table.count_name;
  for (const std::string& note : table.notes) job.warnings.push_back(note);

  // latent factors first, then the pattern of what was classified, then the data's
  for (const std::string& decl : o.latent) {
    Factor f = parse_factor(decl, "--latent");
    // job.factors holds just the earlier latent factors at this point, so the data's factors must
    // be searched separately.
    if (find_factor(job.factors, f.name) >= 0 || find_factor(data_factors, f.name) >= 0) {
      throw DesignError{"--latent " + f.name + ": the name of another factor"};
    }
    f.unseen = true;
    job.factors.push_back(f);
  }
  job.latent = static_cast<int>(job.factors.size());
  Patterns patterns;
  if (o.map.empty() && !o.data.empty()) patterns = find_patterns(table);
  if (!patterns.factor.levels.empty()) {
    job.pattern = static_cast<int>(job.factors.size());
    job.factors.push_back(patterns.factor);
  }
  // With two latent factors and a pattern factor, the latent ones have indices 0 and 1, the
  // pattern 2, and first_data is 3.
  const int first_data = static_cast<int>(job.factors.size());
  for (const Factor& f : data_factors) job.factors.push_back(f);
  if (job.factors.size() >= static_cast<std::size_t>(kMaxElementFactors) ||
      (job.pattern >= 0 && patterns.factor.levels.size() >= kMaxElementLevels)) {
    throw DesignError{"too many factors or patterns of what was classified"};
  }
  check_table_cells(job.factors, "", o.sizes);
  // Runs once the list is complete, so latent factors can be given scores as well as those of the
  // data.
  set_scores(o, job.factors);

  job.formula = o.model;
  job.terms = parse_formula(o.model, job.factors, table.count_name);
  // Checked before the pattern's terms are added, so the warnings concern only what the user
  // wrote.
  for (const std::string& gap : hierarchy_gaps(job.terms, job.factors)) {
    job.warnings.push_back("warning: the model is not hierarchical: " + gap + "; written as given");
  }
  if (job.pattern >= 0) {
    for (const Term& t : pattern_terms(patterns, job.pattern)) job.terms.push_back(t);
    // Restores the order by size after the append. Being stable, it keeps the formula's terms
    // ahead of the pattern's within a size: A, B, A:B with P, A:P added becomes A, B, P, A:B, A:P.
    std::stable_sort(job.terms.begin(), job.terms.end(),
                     [](const Term& a, const Term& b) { return a.size() < b.size(); });
  }
  job.coding = o.coding == "effect" ? Coding::effect : Coding::dummy;
  job.reference = reference_levels(job.factors, job.coding, o.references);
  for (const std::string& decl : o.omit) job.omissions.push_back(parse_omit(decl, job.factors));
  for (const std::string& decl : o.omit_diagonal) {
    job.omissions.push_back(parse_omit_diagonal(decl, job.factors));
  }

  const long complete = complete_cells(job.factors);
  job.cells = order_cells(job.factors, job.omissions);
  if (job.cells.kept.empty()) throw DesignError{"every cell of the table is left out"};
  // column_count gives the number of columns without building them, so an oversized model is
  // refused before model_columns runs.
  check_cells(job, o.sizes, column_count(job.terms, job.factors), complete);
  const std::vector<Column> columns = model_columns(job.terms, job.factors, job.reference);

  // The table is incomplete when the data do not give a count for each cell directly: there are
  // latent factors, partly classified counts, or a map from cells to categories.
  const bool incomplete = job.latent > 0 || job.pattern >= 0 || !o.map.empty();
  if (incomplete && !table.offset_name.empty()) {
    throw DesignError{std::string(table.offset_log ? "--offset-log " : "--offset ") +
                      table.offset_name +
                      ": an offset is taken for a complete table alone, and this one is not "
                      "(latent factors or partly classified counts)"};
  }
  if (incomplete) observe(job, table, map, patterns, first_data);
  if (!o.data.empty()) read_counts(job, table, o, first_data);

  // the design, without the columns that depend on earlier ones
  SparseDesign full = model_design(job.terms, columns, job.cells.kept, job.factors, job.coding,
                                   job.reference, o.threads);
  check_first_columns(job, o, full, columns);
  const std::vector<int> dependent = tabfit::dependent_columns(full, o.threads);
  job.columns.clear();
  std::vector<int> keep;
  // Walks columns and dependent side by side, which needs dependent in increasing order. For five
  // columns with dependent 1 and 3, keep becomes 0, 2, 4, and the other two go to job.dependent
  // for the warning.
  for (std::size_t j = 0, d = 0; j < columns.size(); ++j) {
    if (d < dependent.size() && dependent[d] == static_cast<int>(j)) {
      job.dependent.push_back(columns[j]);
      ++d;
    } else {
      job.columns.push_back(columns[j]);
      keep.push_back(static_cast<int>(j));
    }
  }
  // keep holds positions in full, so design and job.columns stay in step, column for column. full
  // is not used again, which allows the move.
  job.design = dependent.empty() ? std::move(full) : full.with_columns(keep);
  if (!job.dependent.empty()) {
    std::string names;
    for (const Column& c : job.dependent) {
      names += (names.empty() ? "" : ", ") + column_name(c, job.factors);
    }
    job.warnings.push_back(
        "warning: " + std::to_string(job.dependent.size()) +
        " column(s) left out, fixed by the cells kept or by earlier columns: " + names);
  }
  // Must follow the removal above: a model with more columns than the limit is still accepted if
  // enough of them are dependent.
  check_parameters(job, o);
  job.labels = column_labels(job.columns, job.factors);

  // A copy, because a latent job has its fit set to "score" for the statements while the caller's
  // options stay as given.
  Options written = o;
  if (job.latent > 0) {
    if (!o.fit.empty() && o.fit != "score") {
      throw DesignError{"--fit " + o.fit + ": a job with --latent fits by scoring from random " +
                        "start values (--fit score), which an EM from a flat table cannot replace"};
    }
    written.fit = "score";
  }
  bool full_table = false;
  const std::vector<std::string> options = option_statements(written, full_table);
  if (incomplete) {
    std::vector<std::string> values;
    for (int f : job.filter) values.push_back(std::to_string(f));
    job.statements.push_back("cells " + std::to_string(job.filter.size()));
    // a line for each level of the first factor, if that is not too long
    const std::size_t block = job.filter.size() / job.factors.front().levels.size();
    for (const std::string& l : number_lines(values, block <= 24 ? block : 24)) {
      job.statements.push_back(l);
    }
  }
  job.statements.insert(job.statements.end(), options.begin(), options.end());
  if (job.latent > 0) {
    // The seed defaults to 1 and is kept in the job, so the start values can be traced to it.
    job.seed = o.seed ? *o.seed : 1;
    job.start = random_start(job, job.seed);
    for (const std::string& l : start_statement(job.start)) job.statements.push_back(l);
  }
  // Lists the kept cells as 1 to n, each standing for itself.
  if (full_table && !incomplete) {  // a job with a filter prints the full table anyway
    std::vector<std::string> values;
    for (std::size_t i = 1; i <= job.cells.kept.size(); ++i) values.push_back(std::to_string(i));
    job.statements.push_back("cells " + std::to_string(job.cells.kept.size()));
    for (const std::string& l : number_lines(values, 24)) job.statements.push_back(l);
  }
  const Collapse collapse = collapse_statements(o, job.factors, job.cells.kept);
  job.collapse_factors = collapse.factors;
  job.scatter = collapse.scatter;
  for (const std::string& l : collapse.lines) job.statements.push_back(l);
  // Comes last, so errors in the formula, cells or size are reported before an unused column.
  check_used(job, o, first_data);
  return job;
}

}  // namespace tabfit::design
