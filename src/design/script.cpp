/*
 * Writes a finished job as a tabfit script: a block of comments, then the model, labels and data
 * statements, then the statements the job already holds as text. write_script gives write_comments
 * an escaped copy of the job, while the statements come from the original. Cells, design rows,
 * filter and counts belong together by position, as do columns and labels, so a change to the
 * order of one must be made to its partners too.
 */
#include "design/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "design/factors.h"
#include "design/limits.h"
#include "design/longtable.h"
#include "design/statements.h"

namespace tabfit::design {

namespace {

// The whole line, with its "! "; the label lines of write_script keep to it as well.
constexpr std::size_t kCommentWidth = kStatementColumns;

// A byte that would end the comment line or reach a terminal raw.
bool control(unsigned char ch) { return ch < 0x20 || ch == 0x7f; }

// The high four bits come first: a line feed, byte 10, becomes \x0a.
std::string hex_byte(unsigned char ch) {
  static const char kHex[] = "0123456789abcdef";
  return std::string("\\x") + kHex[ch >> 4] + kHex[ch & 15];
}

// The job with every text of the user's that its comments show as
// comment_text gives it: a line end in a level, a name, a path or the
// formula never starts a line of its own, which tabfit would read as a
// statement.
Job shown_job(const Job& job) {
  // job.command is not escaped in this copy, because shell_command does that in a form the shell
  // can read back.
  Job shown = job;
  for (auto* factors : {&shown.factors, &shown.observed_factors}) {
    for (Factor& f : *factors) {
      f.name = comment_text(f.name);
      for (std::string& l : f.levels) l = comment_text(l);
    }
  }
  shown.map_path = comment_text(job.map_path);
  for (std::string& c : shown.comments) c = comment_text(c);
  shown.data_path = comment_text(job.data_path);
  shown.count_name = comment_text(job.count_name);
  shown.formula = comment_text(job.formula);
  for (Omission& o : shown.omissions) o.text = comment_text(o.text);
  return shown;
}

// Words joined into comment lines of at most 72 columns: "! " and the first
// words, then further lines with the continuation indent.
void comment_words(std::ostream& out, const std::string& first,
                   const std::vector<std::string>& words, const std::string& indent,
                   const std::string& tail = "") {
  std::string line = "! " + first;
  for (std::size_t k = 0; k < words.size(); ++k) {
    // The tail, say a comma, follows every word but the last and counts towards the width.
    const std::string w = words[k] + (k + 1 < words.size() ? tail : "");
    // The second condition keeps a line that holds only first from being broken, so a word too
    // wide for any line is printed whole.
    if (line.size() + 1 + w.size() > kCommentWidth && line.size() > 2 + first.size()) {
      out << line << '\n';
      line = "! " + indent + w;
    } else {
      // A size of 2 is the bare "! ", which needs no further blank.
      line += (line.size() == 2 ? "" : " ") + w;
    }
  }
  out << line << '\n';
}

std::string padded(const std::string& s, std::size_t width) {
  // A text at or over the width is returned uncut; the test also keeps the unsigned subtraction
  // from wrapping.
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The shell words of the command, with " \" at the end of a line to continue.
void comment_command(std::ostream& out, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  for (std::size_t k = 0; k < args.size(); ++k) {
    // a comment's text is the paragraph that follows the command
    const bool comment = k > 1 && args[k - 1] == "--comment";
    // The first argument is how the program was called, perhaps with a path, so a fixed name is
    // shown instead.
    std::string w = comment ? "'...'" : shell_command({k == 0 ? "tabfit-design" : args[k]});
    // an option and its value stay together
    if (k > 1 && args[k - 1].rfind("--", 0) == 0 && args[k].rfind("--", 0) != 0 && !words.empty()) {
      words.back() += " " + w;
    } else {
      words.push_back(w);
    }
  }
  std::string line = "!   ";
  for (const std::string& w : words) {
    // A size of 4 is the bare indent, so the first word is never pushed to a new line. Beside the
    // blank, 2 columns are reserved for the " \" that a continued line ends in.
    if (line.size() > 4 && line.size() + 1 + w.size() + 2 > kCommentWidth) {
      out << line << " \\\n";
      line = "!     ";
    } else if (line.size() > 4) {
      line += ' ';
    }
    line += w;
  }
  out << line << '\n';
}

std::string level_text(const Factor& f, int level) {
  // kUnclassified is a marker and no index into the levels, so it has to be caught before the
  // lookup.
  return level == kUnclassified ? "." : f.levels[level];
}

// The cells as a table of level names, numbered or not; extra, if given, a
// last column (the observed cell of each).
void comment_cells(std::ostream& out, const std::vector<Factor>& factors,
                   const std::vector<Cell>& cells, bool numbered,
                   const std::vector<int>& extra = {}, const std::string& extra_name = "") {
  std::vector<std::size_t> width;
  for (const Factor& f : factors) {
    std::size_t w = f.name.size();
    for (const std::string& l : f.levels) w = std::max(w, l.size());
    width.push_back(w);
  }
  if (!extra.empty()) width.push_back(extra_name.size());
  // The highest number sets the width: with 120 cells it is 3, and cell 7 gets two blanks before
  // it.
  const std::size_t number_width = std::to_string(cells.size()).size();
  auto row = [&](const std::string& number, const std::vector<std::string>& names) {
    std::string line = "!   " + std::string(number_width - number.size(), ' ') + number;
    for (std::size_t k = 0; k < names.size(); ++k) line += "  " + padded(names[k], width[k]);
    // Blanks that pad the last column are cut; the leading '!' ensures that a non-blank is found.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  };
  std::vector<std::string> heading;
  for (const Factor& f : factors) heading.push_back(f.name);
  if (!extra.empty()) heading.push_back(extra_name);
  row(std::string(number_width, ' '), heading);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < factors.size(); ++k) {
      names.push_back(level_text(factors[k], cells[i][k]));
    }
    if (!extra.empty()) {
      const std::string n = std::to_string(extra[i]);
      // Aligns the number to the right under its heading: 7 under "obs" gets two blanks. The min
      // gives no blanks for a number wider than the heading, where the unsigned difference would
      // wrap.
      names.push_back(std::string(extra_name.size() - std::min(extra_name.size(), n.size()), ' ') +
                      n);
    }
    row(numbered ? std::to_string(i + 1) : std::string(), names);
  }
}

// What a factor the data do not show stands for, for the list of factors.
std::string unseen_text(const Job& job, std::size_t f) {
  // The latent factors hold the first job.latent places. job.pattern is negative when there are no
  // patterns and then equals no index, hence the comparison as int.
  if (static_cast<int>(f) < job.latent) return ", latent: not in the data";
  if (static_cast<int>(f) == job.pattern) return ", the pattern of what a row classifies";
  return "";
}

// Expects the copy made by shown_job, as names, paths and the formula are printed here without
// further escaping.
void write_comments(const Job& job, std::ostream& out) {
  out << "! Written by tabfit-design:\n";
  comment_command(out, job.command);
  for (const std::string& c : job.comments) {
    std::vector<std::string> words;
    for (const std::string& w : split(c, ' ')) {
      // Runs of blanks split into empty words, which are dropped, so the user's comment is
      // reflowed with single blanks.
      if (!w.empty()) words.push_back(w);
    }
    comment_words(out, "", words, "");
  }
  if (!job.data_path.empty()) {
    out << "! Data: " << job.data_path << ", counts in column " << job.count_name << ".\n";
  }
  if (!job.map_path.empty()) {
    out << "! Map: " << job.map_path << ", the category of " << job.observed_factors[0].name
        << "\n! that each cell is seen as.\n";
  }
  out << "! Factors and levels (the last factor varies fastest in the cells):\n";
  for (std::size_t f = 0; f < job.factors.size(); ++f) {
    const Factor& factor = job.factors[f];
    comment_words(out,
                  "  " + factor.name + " (" + std::to_string(factor.levels.size()) +
                      unseen_text(job, f) + "):",
                  factor.levels, "    ", ",");
  }
  // An empty filter marks a complete table, whose design rows and counts share one list of cells.
  // Otherwise there are two lists, tied by the "obs" column.
  if (job.filter.empty()) {
    out << "! Cells, in the order of the design rows and the counts (" << job.cells.kept.size()
        << "):\n";
    comment_cells(out, job.factors, job.cells.kept, true);
  } else {
    out << "! Complete cells, in the order of the design rows (" << job.cells.kept.size()
        << "), and the\n! observed cell each falls into (the cells statement):\n";
    comment_cells(out, job.factors, job.cells.kept, true, job.filter, "obs");
    out << "! Observed cells, in the order of the counts (" << job.observed_cells.size()
        << "; '.': summed over):\n";
    comment_cells(out, job.observed_factors, job.observed_cells, true);
  }
  if (!job.cells.omitted.empty()) {
    out << "! Left out as structural zeros, absent from the design and the data ("
        << job.cells.omitted.size() << "),\n! by";
    for (const Omission& o : job.omissions) {
      // A first factor index of 0 or more marks an omission made by --omit-diagonal. The text is
      // quoted so that it can be used again as typed.
      out << (o.first >= 0 ? " --omit-diagonal " : " --omit ") << shell_command({o.text});
    }
    out << ":\n";
    comment_cells(out, job.factors, job.cells.omitted, false);
  }
  // The mean is not among job.terms, so it is put in front by hand.
  std::vector<std::string> terms{"mean"};
  for (const Term& t : job.terms) terms.push_back(term_name(t, job.factors));
  out << "! Formula: " << job.formula << "\n";
  comment_words(out, "Terms:", terms, "  ", " +");
  std::vector<std::string> refs;
  for (std::size_t f = 0; f < job.factors.size(); ++f) {
    refs.push_back(job.factors[f].name + "=" + job.factors[f].levels[job.reference[f]]);
  }
  if (job.coding == Coding::dummy) {
    out << "! Coding: dummy (a column is 1 in the cells of its level, else 0).\n";
  } else {
    out << "! Coding: effect (a column is 1 in the cells of its level, -1 in\n"
           "! those of the reference level, else 0).\n";
  }
  comment_words(out, "Reference levels:", refs, "  ", ",");
  out << "! Columns (an interaction's column is the product of its factors'):\n";
  std::size_t label_width = 0;
  for (const std::string& l : job.labels) label_width = std::max(label_width, l.size());
  const std::size_t number_width = std::to_string(job.columns.size()).size();
  for (std::size_t j = 0; j < job.columns.size(); ++j) {
    const std::string n = std::to_string(j + 1);
    out << "!   " << std::string(number_width - n.size(), ' ') << n << "  "
        << padded(job.labels[j], label_width) << "  " << column_name(job.columns[j], job.factors)
        << '\n';
  }
  if (!job.dependent.empty()) {
    std::string names;
    for (const Column& c : job.dependent) {
      names += (names.empty() ? "" : ", ") + column_name(c, job.factors);
    }
    // Splitting at the blanks leaves each comma on the name before it, so no tail is needed here.
    comment_words(
        out, "Left out, fixed by the cells kept or by earlier columns:", split(names, ' '), "  ");
  }
  if (!job.start.empty()) {
    comment_words(
        out, "",
        split("Start values for scoring: random, drawn with seed " + std::to_string(job.seed) +
                  " (another --seed gives another start; scoring from some starts ends "
                  "at a poorer maximum or a boundary, so try several).",
              ' '),
        "");
  }
  if (job.data_path.empty()) {
    const std::size_t n = job.filter.empty() ? job.cells.kept.size() : job.observed_cells.size();
    out << "! No data: add a data statement of " << n << " counts in the order of the "
        << (job.filter.empty() ? "cells" : "observed cells") << ".\n";
  }
}

}  // namespace

// Bytes above 0x7f pass unchanged, which keeps UTF-8 names readable. A backslash is not doubled,
// so the result is for reading and cannot be turned back into the original with certainty.
std::string comment_text(const std::string& text) {
  std::string s;
  for (unsigned char ch : text) {
    if (control(ch)) {
      s += hex_byte(ch);
    } else {
      s += static_cast<char>(ch);
    }
  }
  return s;
}

// Picks the simplest form for each word: bare, in single quotes, or in $'...' when it has control
// bytes. An empty argument counts as not plain and becomes '', since it would otherwise vanish
// from the command.
std::string shell_command(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) {
    bool plain = !a.empty();
    bool controls = false;
    for (unsigned char ch : a) {
      // Only characters without a meaning to the shell stay bare: "A=1,2" does, while "hair*eye"
      // is quoted for its '*'. The unsigned char keeps isalnum defined for bytes above 127.
      plain = plain && (std::isalnum(ch) ||
                        std::string("-_./=,:@%+").find(static_cast<char>(ch)) != std::string::npos);
      controls = controls || control(ch);
    }
    std::string q;
    if (plain) {
      q = a;
    } else if (controls) {
      // $'...' with \xNN: the command stays one that the shell reads back
      q = "$'";
      for (unsigned char ch : a) {
        if (control(ch)) {
          // In bash \x takes at most two hex digits, so a digit or letter that follows is not
          // drawn into the escape.
          q += hex_byte(ch);
        } else if (ch == '\'' || ch == '\\') {
          // Within $'...' a quote would end the word and a backslash would start an escape, so
          // both get a backslash.
          q += '\\';
          q += static_cast<char>(ch);
        } else {
          q += static_cast<char>(ch);
        }
      }
      q += "'";
    } else {
      q = "'";
      // Nothing can be escaped within single quotes, so a quote closes the word, adds \' and opens
      // it again: it's becomes 'it'\''s'.
      for (char ch : a) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
      q += "'";
    }
    s += (s.empty() ? "" : " ") + q;
  }
  return s;
}

std::string count_text(double count) {
  char buf[40];
  // Whole numbers below 1e15 are written out in full: a million is 1000000, where %g would give
  // 1e+06.
  if (count == std::floor(count) && std::fabs(count) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", count);
    return buf;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, count);
    // Stops at the fewest digits that read back as the same double: 0.1 needs one. 17 digits are
    // enough for any double, so the loop ends with an exact text.
    if (std::strtod(buf, nullptr) == count) break;
  }
  return buf;
}

void write_script(const Job& job, std::ostream& out) {
  write_comments(shown_job(job), out);
  out << "model " << job.design.rows() << ' ' << job.columns.size() << '\n';
  // Chosen once from the number of rows, so that all rows of the design are written with the same
  // setting.
  const bool compact_design = job.design.rows() > kPlainValues;
  std::vector<std::string> row_values;
  for (std::size_t i = 0; i < job.design.rows(); ++i) {
    row_values.clear();
    // count_text serves the design as well: 1, 0 and -1 come out bare, and a fractional score
    // keeps its exact value.
    for (double v : job.design.dense_row(i)) row_values.push_back(count_text(v));
    out << value_line(row_values, 2, compact_design) << '\n';
  }
  // label lines: words count in columns 1 to 72, and a line that another
  // follows ends in a lone ':'
  out << "labels\n";
  std::string line;
  for (const std::string& label : job.labels) {
    // Counts a blank before the label and the " :" after it, so the colon still falls within the
    // columns that are read.
    if (!line.empty() && line.size() + 1 + label.size() + 2 > kCommentWidth) {
      out << line << " :\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + label;
  }
  // Without a colon, this line ends the list of labels.
  out << line << '\n';
  if (!job.counts.empty()) {
    // the observed cells, grouped by the levels of their factors but the last
    const bool observed = !job.observed_cells.empty();
    // The same choice as in read_counts, so that cells[i] is the cell of counts[i].
    const std::vector<Cell>& cells = observed ? job.observed_cells : job.cells.kept;
    const Factor& last = observed ? job.observed_factors.back() : job.factors.back();
    out << "data " << job.counts.size() << '\n';
    // one line per level of the factors but the last
    std::vector<std::string> values;
    std::size_t width = 1;
    for (double c : job.counts) {
      values.push_back(count_text(c));
      width = std::max(width, values.back().size());
    }
    const bool compact = values.size() > kPlainValues;
    // n values of this width with single blanks take n * (width + 1) - 1 columns: at 72 columns
    // and width 3, 73 / 4 gives 18 values in 71 columns. A line holds no more values than the last
    // factor has levels, and at least one, however wide.
    const std::size_t per_line = std::max<std::size_t>(
        1, std::min<std::size_t>(last.levels.size(), (kStatementColumns + 1) / (width + 1)));
    std::vector<std::string> in_line;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Compares all entries but the last with those of the cell before: (0,0) and (0,1) share a
      // line, (1,0) starts one. Cells left out shorten a group without shifting the next. For i =
      // 0 there is no earlier cell, and no line to write yet.
      const bool new_group =
          i > 0 && !std::equal(cells[i].begin(), cells[i].end() - 1, cells[i - 1].begin());
      if (i > 0 && (new_group || in_line.size() == per_line)) {
        out << value_line(in_line, width, compact) << '\n';
        in_line.clear();
      }
      in_line.push_back(values[i]);
    }
    // The loop writes a line only when another value follows it, so the last one is still waiting
    // here.
    out << value_line(in_line, width, compact) << '\n';
  }
  // Printed as they stand and after the data, in the order the job holds them.
  for (const std::string& s : job.statements) out << s << '\n';
}

}  // namespace tabfit::design
