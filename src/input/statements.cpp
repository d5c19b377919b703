#include "input/statements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/defaults.h"
#include "core/quote.h"
#include "input/refusal.h"
#include "input/words.h"
#include "io/fields.h"
#include "io/input.h"
#include "io/record.h"

namespace tabfit::input {

namespace {

constexpr int kStatementWords = 10;

using Line = char[io::kLineLength];

// The two ways a statement ends the reading early, thrown inside this file
// only and turned into the reader's outcome by readstatements.
//   Stopped:    the refusal is in the report; nothing further is read.
//   Unreadable: the script cannot be read.
// Each with the line it concerns and what it says on standard error.
struct Stopped {
  int line;
  std::string message;
  const char* kind;
};
struct Unreadable {
  int line;
  std::string message;
};

// A failed read of the input, never taken for its end.
[[noreturn]] void read_failed() {
  throw Unreadable{0, std::string("cannot read the script: ") + std::strerror(io::read_error())};
}

// The words of the current statement line, with the conversions that refuse
// a word that is not a number.
struct Statement {
  Word words[kMaxWords];
  const char* name = "";
  int line = 0;      // the line of the statement
  bool echo = true;  // the echo and the refusals written to the report

  const Word& word(int n) const { return words[n - 1]; }

  bool prefix(const char* key) const { return std::strncmp(words[0], key, std::strlen(key)) == 0; }

  bool whole(const char* key) const {
    const std::size_t n = std::strlen(key);
    if (std::strncmp(words[0], key, n) != 0) return false;
    for (std::size_t k = n; k < kWordLength; ++k) {
      if (words[0][k] != ' ') return false;
    }
    return true;
  }

  std::string text(int n) const {
    std::string s(word(n), kWordLength);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  // The script cannot be read: what of this statement failed, and why.
  [[noreturn]] void unreadable(const std::string& what, int at = 0) const {
    throw Unreadable{at != 0 ? at : line, std::string(name) + " statement: " + what};
  }

  [[noreturn]] void bad_word(int n, const char* why) const {
    unreadable("word " + std::to_string(n) + " " + quoted(text(n)) + " " + why);
  }

  int integer(int n) const {
    int v = 0;
    if (!wordtoint(word(n), v)) bad_word(n, "is not an integer");
    // libf2c gives the smallest int for a value beyond the 32-bit range; a word
    // of 10 characters cannot hold that value itself.
    if (v == std::numeric_limits<int>::min()) bad_word(n, "is outside the integer range");
    return v;
  }

  double real(int n) const {
    double v = 0.0;
    if (!wordtoreal(word(n), v)) bad_word(n, "is not a number");
    return v;
  }

  // A value the job cannot hold or use: the statement is refused in the manner
  // of a syntax error, naming the value (or what it is) and its limit.
  [[noreturn]] void refuse(const std::string& subject, const char* limit) const {
    if (echo) print_refusal(std::string(word(1), kWordLength), subject + ", " + limit);
    throw Stopped{line, std::string(name) + " statement: " + escaped(subject) + ": " + limit,
                  "refused"};
  }

  [[noreturn]] void refuse(const char* what, int value, const std::string& limit) const {
    refuse(std::string(what) + " " + std::to_string(value), limit.c_str());
  }

  // The text of word n as typed, for a refused real.
  [[noreturn]] void refuse_word(const char* what, int n, const char* limit) const {
    refuse(std::string(what) + " " + text(n), limit);
  }

  void check_count(const char* what, int value, int most) const {
    if (value < 0) refuse(what, value, "must not be negative");
    if (value > most) refuse(what, value, ("at most " + std::to_string(most)).c_str());
  }

  // A cell or column number, where the job's storage holds most of them.
  void check_cell(const char* what, int value, int most = kBaseStorage) const {
    if (value < 1 || value > most) {
      refuse(what, value, ("must lie in 1..") + std::to_string(most));
    }
  }

  // Storage for what the statement reads, or its refusal when it cannot be had.
  template <typename Grow>
  void hold(const std::string& what, Grow grow) const {
    try {
      grow();
    } catch (const std::bad_alloc&) {
      refuse(what, "the storage for it cannot be had");
    }
  }
};

// The largest total of the counts: the job keeps it as a 32-bit integer.
constexpr double kMaxTotal = 2147483647.0;

// Counts must be finite and not negative, and their running total, truncated
// as the fit summary keeps it, must stay within the 32-bit total.
void check_counts(const Statement& st, const double* v, int n) {
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) st.refuse("count of cell", i + 1, "must be a finite number");
    if (v[i] < 0.0) st.refuse("count of cell", i + 1, "must not be negative");
    total = std::trunc(total + v[i]);
    if (total > kMaxTotal) st.refuse("total of counts", "must not exceed 2147483647");
  }
}

void check_finite(const Statement& st, const double* v, int n, const char* what) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) st.refuse(what, i + 1, "must be a finite number");
  }
}

// The end of a list-directed read of n values of the kind named (plural).
void check_read(const Statement& st, const io::ListRead& r, int n, const char* kind,
                const char* not_one) {
  if (r.status == io::ReadStatus::end) {
    if (io::read_error() != 0) read_failed();
    st.unreadable("expected " + std::to_string(n) + " values, input ended after " +
                  std::to_string(r.count));
  }
  if (r.status == io::ReadStatus::bad) {
    st.unreadable("expected " + std::to_string(n) + " " + kind + "; value " +
                      std::to_string(r.count + 1) + ", " + quoted(r.word) + ", " + not_one,
                  r.line);
  }
}

void read_reals(const Statement& st, double* v, int n) {
  check_read(st, io::read_reals(v, n), n, "numbers", "is not a number");
}

void read_ints(const Statement& st, int* v, int n) {
  check_read(st, io::read_ints(v, n), n, "integers", "is not an integer");
  // A value beyond the 32-bit range reads as the smallest int, which has no
  // meaning as a column, cell or filter element.
  for (int k = 0; k < n; ++k) {
    if (v[k] == std::numeric_limits<int>::min()) {
      st.unreadable("value " + std::to_string(k + 1) + " is outside the integer range");
    }
  }
}

void echo_line(const Line& line) { io::Formatted("(a80)").chars(line, io::kLineLength); }

// The echo of the values read widens its fields (one width for all values of
// the statement) once the job read so far, this statement included, is larger
// than 100 cells or parameters; columns: the design columns to choose from.
io::Widths echo_widths(const JobData& job, int columns = 0) {
  return io::widths_for(std::max(job.nx, job.nrow), job.nj, std::max(job.npar, columns));
}

void echo_ints(const Statement& st, const int* v, int n, io::Widths w) {
  if (!st.echo) return;
  io::Formatted("(26(" + io::fit_width("i2", w, v, n) + ",1x))").ints(v, n);
  io::blank();
}

// The line of a model, data or cells statement; the first that repeats an
// earlier one is kept with the line of that one.
void note_line(const Statement& st, JobData& job, int& line, int kind) {
  if (line != 0 && job.line_repeat == 0) {
    job.line_repeat = st.line;
    job.line_first = line;
    job.kind_repeat = kind;
  }
  line = st.line;
}

void model(Statement& st, JobData& job) {
  st.name = "model";
  note_line(st, job, job.line_model, 1);
  job.istat += 1;
  const int r = st.integer(2);
  const int p = st.integer(3);
  st.check_count("rows", r, kMaxCells);
  st.check_count("parameters", p, kMaxParams);
  std::vector<double> values;
  st.hold("design of " + std::to_string(r) + " rows and " + std::to_string(p) + " parameters", [&] {
    values.resize(static_cast<std::size_t>(r) * static_cast<std::size_t>(p));
    job.hold_design(r, p);
  });
  job.nrow = r;
  job.npar = p;
  // The matrix comes row by row: one list-directed read of r times p values.
  // A value the read leaves out (a null value or one after a slash) keeps the
  // element of c it would have replaced.
  for (int i = 1; i <= r; ++i) {
    for (int j = 1; j <= p; ++j) values[(i - 1) * p + (j - 1)] = job.design(i, j);
  }
  read_reals(st, values.data(), r * p);
  for (int i = 1; i <= r; ++i) {
    for (int j = 1; j <= p; ++j) job.design(i, j) = values[(i - 1) * p + (j - 1)];
  }
  if (st.echo) {
    io::FixedRows echo(13, io::fit_width("f4.1", echo_widths(job), values.data(), r * p));
    for (int i = 1; i <= r; ++i) echo.write(values.data() + (i - 1) * p, p);
    io::blank();
  }
  // An infinite design value (1e999 reads as one) would turn the whole fit into
  // values that are not numbers.
  for (int i = 0; i < r * p; ++i) {
    if (!std::isfinite(values[i])) {
      st.refuse("row " + std::to_string(i / p + 1) + " column " + std::to_string(i % p + 1),
                "must be a finite number");
    }
  }
}

void labels(Statement& st, JobData& job) {
  st.name = "labels";
  int k = 0;
  for (;;) {
    Line line;
    if (io::read_line(line) != io::ReadStatus::ok) {
      if (io::read_error() != 0) read_failed();
      st.unreadable("expected a label line, input ended");
    }
    if (st.echo) echo_line(line);
    // As many words as labels are missing; splitwords takes at most a line's.
    int n = job.npar - k;
    splitwords(line, n, st.words);
    const bool more = n >= 1 && std::strncmp(st.words[n - 1], ":         ", kWordLength) == 0;
    if (more) --n;
    for (int w = 0; w < n; ++w) std::memcpy(job.label(k + w + 1), st.words[w], kWordLength);
    k += n;
    if (!more) break;
  }
  if (st.echo) io::blank();
}

void data(Statement& st, JobData& job) {
  st.name = "data";
  note_line(st, job, job.line_data, 2);
  job.istat += 2;
  const int n = st.integer(2);
  st.check_count("cells", n, kMaxCells);
  st.hold("cells " + std::to_string(n), [&] { job.hold_counts(n); });
  job.nj = n;
  read_reals(st, job.obs.data(), n);
  if (st.echo) {
    io::Formatted("(" + io::fit_width("f8.0", echo_widths(job), job.obs.data(), n) + ")")
        .dbls(job.obs.data(), n);
    io::blank();
  }
  check_counts(st, job.obs.data(), n);
}

void au(Statement& st, JobData& job) {
  st.name = "au";
  // The constant is held in single precision: 0.1 adds 0.10000000149011612.
  const double x = static_cast<double>(static_cast<float>(st.real(2)));
  if (!std::isfinite(x)) st.refuse_word("constant", 2, "too large");
  std::vector<double> sums(static_cast<std::size_t>(job.nj));
  for (int i = 0; i < job.nj; ++i) {
    sums[i] = job.obs[i] + x;
    if (sums[i] < 0.0) {
      const std::string limit = "makes cell " + std::to_string(i + 1) + " negative";
      st.refuse("constant " + st.text(2), limit.c_str());
    }
  }
  check_counts(st, sums.data(), job.nj);
  for (int i = 0; i < job.nj; ++i) job.obs[i] = sums[i];
}

void start(Statement& st, JobData& job) {
  st.name = "start";
  read_reals(st, job.beta.data(), job.npar);
  if (st.echo) io::List().dbls(job.beta.data(), job.npar);
  check_finite(st, job.beta.data(), job.npar, "value");
}

void select(Statement& st, JobData& job) {
  st.name = "select";
  const int n = st.integer(2);
  st.check_count("count", n, kMaxParams);
  // The columns the design's storage holds (kBaseStorage at least).
  const int columns = job.ncolc - 1;
  std::vector<int> chosen;
  st.hold("count " + std::to_string(n), [&] {
    chosen.resize(static_cast<std::size_t>(n));
    job.hold_design(job.nrow, n);
  });
  job.npar = n;
  read_ints(st, chosen.data(), n);
  echo_ints(st, chosen.data(), n, echo_widths(job, columns));
  for (int j = 0; j < n; ++j) st.check_cell("column", chosen[j], columns);
  // Columns may repeat and come in any order: choose them from a copy. A
  // select after another chooses among the columns the first one chose, and
  // sel keeps the column of the matrix as read that each parameter now is.
  const std::vector<double> scratch = job.c;
  const std::vector<int> was = job.sel;
  for (int j = 0; j < n; ++j) job.sel[j] = was[chosen[j] - 1];
  for (int i = 1; i <= job.nrow; ++i) {
    for (int j = 1; j <= n; ++j) job.design(i, j) = at(scratch.data(), job.ldc, i, chosen[j - 1]);
  }
}

void collapse(Statement& st, JobData& job) {
  st.name = "collapse";
  job.line_collapse = st.line;
  int n = st.integer(2);
  if (n == 0) n = job.nx;
  st.check_count("count", n, kMaxCells);
  st.hold("count " + std::to_string(n), [&] { job.hold_scatter(n); });
  job.ncoll = n;
  read_ints(st, job.scatter.data(), n);
  echo_ints(st, job.scatter.data(), n, echo_widths(job));
}

void fit(Statement& st, JobData& job) {
  st.name = "fit";
  if (std::strncmp(st.word(2), "em", 2) == 0) {
    job.method = 3;
    job.maxem = kEmIterations;
  } else if (std::strncmp(st.word(2), "sc", 2) == 0) {
    job.method = 2;
  } else if (std::strncmp(st.word(2), "hy", 2) == 0) {
    job.method = 1;
    job.maxem = st.integer(3);
  }
}

void boot(Statement& st, JobData& job) {
  st.name = "boot";
  job.line_boot = st.line;
  const int n = st.integer(2);
  if (n < 0) st.refuse("samples", n, "must not be negative");
  job.nboot = n;
  if (std::strncmp(st.word(3), "em", 2) == 0) job.bootsc = 0;
}

void seed(Statement& st, JobData& job) {
  st.name = "seed";
  const int n = st.integer(2);
  if (n < 1) st.refuse("seed", n, "must lie in 1..2147483647");
  job.seed = n;
}

void conv(Statement& st, JobData& job) {
  st.name = "conv";
  const double v = st.real(2);
  // A negative criterion can never be met; 0 is allowed (the fits end at their
  // iteration bounds).
  if (!std::isfinite(v)) st.refuse_word("criterion", 2, "must be a finite number");
  if (v < 0.0) st.refuse_word("criterion", 2, "must not be negative");
  job.conv = v;
}

void proportion_cells(Statement& st, JobData& job) {
  const int j = st.integer(3);
  if (j > 0) {
    const int i = st.integer(2);
    st.check_cell("cell", i, IMAX);
    st.check_cell("cell", j, IMAX);
    job.propij[0] = i;
    job.propij[1] = j;
  }
}

void prop(Statement& st, JobData& job) {
  st.name = "prop";
  job.iprop = 1;
  proportion_cells(st, job);
}

void case_weighted(Statement& st, JobData& job) {
  st.name = "case";
  job.icase = 1;
  proportion_cells(st, job);
}

void oddsratio(Statement& st, JobData& job) {
  st.name = "oddsratio";
  job.iodds = 1;
  const int d = st.integer(5);
  if (d > 0) {
    int cells[4];
    for (int w = 0; w < 3; ++w) cells[w] = st.integer(w + 2);
    cells[3] = d;
    for (int w = 0; w < 4; ++w) st.check_cell("cell", cells[w], IMAX);
    for (int w = 0; w < 4; ++w) job.oddscell[w] = cells[w];
  }
}

void cells(Statement& st, JobData& job) {
  st.name = "cells";
  note_line(st, job, job.line_cells, 4);
  job.ifull = 1;
  const int n = st.integer(2);
  st.check_count("cells", n, kMaxCells);
  st.hold("cells " + std::to_string(n), [&] { job.hold_cells(n); });
  job.nx = n;
  job.istat += 4;
  read_ints(st, job.filter.data(), n);
  echo_ints(st, job.filter.data(), n, echo_widths(job));
  // An observed cell for each complete cell: fitting checks them against
  // the data statement's cells.
  const int most = std::max(kBaseStorage, n);
  for (int i = 0; i < n; ++i) st.check_cell("filter element", job.filter[i], most);
}

void output(Statement& st, JobData& job) {
  for (int w = 2; w <= 4; ++w) {
    if (std::strncmp(st.word(w), "print=1   ", kWordLength) == 0) job.iprint = 1;
    if (std::strncmp(st.word(w), "print=2   ", kWordLength) == 0) job.iprint = 2;
    if (std::strncmp(st.word(w), "co", 2) == 0) job.icov = 1;
  }
}

[[noreturn]] void syntax_error(const Statement& st) {
  if (st.echo) {
    io::List().lit(" ERROR: Syntax error in input ");
    io::List().lit(" Problem is -->").chars(st.word(1), kWordLength).lit("<--");
  }
  throw Stopped{st.line, "syntax error: " + quoted(st.text(1)) + " is not a statement",
                "syntax error"};
}

// Comment lines and blank lines; no keyword test before them can hold for them.
bool comment(const Statement& st) {
  return st.whole("c") || st.whole("rem") || st.word(1)[0] == '!' || st.whole("");
}

void carry_out(Statement& st, JobData& job) {
  if (comment(st)) return;
  ++job.nstatements;
  if (st.prefix("mo") || st.prefix("de")) return model(st, job);
  if (st.prefix("la")) return labels(st, job);
  if (st.prefix("da")) return data(st, job);
  if (st.prefix("au") && job.nj != 0) return au(st, job);
  if (st.prefix("st")) return start(st, job);
  if (st.whole("seed")) return seed(st, job);
  if (st.prefix("se")) return select(st, job);
  if (st.prefix("coll") || st.whole("cl")) return collapse(st, job);
  if (st.prefix("fi")) return fit(st, job);
  if (st.prefix("boot") || st.whole("bs")) return boot(st, job);
  if (st.prefix("conv") || st.whole("co")) return conv(st, job);
  if (st.prefix("prop") || st.whole("pr")) return prop(st, job);
  if (st.prefix("case") || st.whole("cw")) return case_weighted(st, job);
  if (st.prefix("oddsr") || st.whole("or")) return oddsratio(st, job);
  if (st.prefix("ce") || st.whole("s")) return cells(st, job);
  if (st.whole("output") || st.whole("ou")) return output(st, job);
  syntax_error(st);
}

}  // namespace

Outcome readstatements(JobData& job, bool echo) {
  Statement st;
  st.echo = echo;
  try {
    for (;;) {
      Line line;
      const io::ReadStatus status = io::read_line(line);
      if (status == io::ReadStatus::end) {
        if (io::read_error() != 0) read_failed();
        return Outcome{};
      }
      if (status == io::ReadStatus::bad) {
        return Outcome{Ending::unreadable, io::lines_read() + 1, "a statement line cannot be read",
                       "unreadable"};
      }
      if (echo) echo_line(line);
      int n = kStatementWords;
      splitwords(line, n, st.words);
      st.name = "";
      st.line = io::lines_read();
      carry_out(st, job);
    }
  } catch (const Stopped& e) {
    return Outcome{Ending::stopped, e.line, e.message, e.kind};
  } catch (const Unreadable& e) {
    return Outcome{Ending::unreadable, e.line, e.message, "unreadable"};
  }
}

}  // namespace tabfit::input
