/*
 * Turns parsed command options into lines of the job script and throws DesignError on input it
 * can't write. Some options pass through as one statement each. The collapse option first fixes an
 * ordered list of factors, and that order numbers the collapsed cells both for the kept cells and
 * for the cells named in the odds ratio and proportion. Long lists of numbers are cut into lines
 * by number_lines, which hands each line to value_line; other sources call it too.
 */
#include "design/statements.h"

#include "design/error.h"
#include "design/limits.h"
#include "design/numbers.h"

namespace tabfit::design {

namespace {

// A collapsed cell named by its levels, "Male:Admitted", as its number from 1.
int collapsed_cell(const std::string& name, const Collapse& c, const std::vector<Factor>& factors,
                   const std::string& option) {
  const std::vector<std::string> levels = split(name, ':');
  // The loop below indexes c.factors by the position of the level name, so the counts must agree
  // first.
  if (levels.size() != c.factors.size()) {
    throw DesignError{option + ": cell '" + name + "' must give " +
                      std::to_string(c.factors.size()) +
                      " level(s) joined by ':', one for each factor of --collapse"};
  }
  // Mixed radix, the last factor fastest: with factors of 2 and 3 levels, the second level of one
  // and the third of the other give 1 * 3 + 2 = 5, returned as 6.
  int cell = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const Factor& f = factors[c.factors[k]];
    const int l = f.level(trim(levels[k]));
    if (l < 0) throw DesignError{option + ": no level '" + trim(levels[k]) + "' of " + f.name};
    cell = cell * static_cast<int>(f.levels.size()) + l;
  }
  return cell + 1;
}

std::string cell_numbers(const std::string& list, std::size_t count, const Collapse& c,
                         const std::vector<Factor>& factors, const std::string& option) {
  const std::vector<std::string> names = split(list, ',');
  if (names.size() != count) {
    throw DesignError{option + ": expected " + std::to_string(count) +
                      " cells of the collapsed table, comma separated"};
  }
  // Each number brings its own leading blank, so the result can be joined straight to a keyword.
  std::string s;
  for (const std::string& n : names)
    s += " " + std::to_string(collapsed_cell(n, c, factors, option));
  return s;
}

}  // namespace

std::string value_line(const std::vector<std::string>& values, std::size_t width, bool compact) {
  std::string line;
  for (std::size_t k = 0; k < values.size();) {
    std::size_t run = 1;
    if (compact) {
      while (k + run < values.size() && values[k + run] == values[k]) ++run;
      // A short run is written value by value: 5 5 5 5 0 0 becomes "4*5 0 0".
      if (run < kRunLength) run = 1;
    }
    if (!line.empty()) line += ' ';
    if (run > 1) {
      line += std::to_string(run) + '*' + values[k];
    } else {
      if (!compact && values[k].size() < width) line.append(width - values[k].size(), ' ');
      line += values[k];
    }
    k += run;
  }
  return line;
}

std::vector<std::string> number_lines(const std::vector<std::string>& values,
                                      std::size_t per_line) {
  std::size_t width = 1;
  for (const std::string& v : values) width = std::max(width, v.size());
  // n values with blanks between take n * (width + 1) - 1 columns, so at width 5 a 72-column line
  // holds 73 / 6 = 12 values in 71 columns.
  const std::size_t fit = std::max<std::size_t>(1, (kStatementColumns + 1) / (width + 1));
  // At least 1, or the loop below would not advance; a value wider than the line then stands
  // alone.
  per_line = std::max<std::size_t>(1, std::min(per_line, fit));
  // Decided on the whole list, so its lines share one form. Runs are sought within a line and do
  // not cross its end.
  const bool compact = values.size() > kPlainValues;
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < values.size(); k += per_line) {
    const std::vector<std::string> line(
        values.begin() + static_cast<std::ptrdiff_t>(k),
        values.begin() + static_cast<std::ptrdiff_t>(std::min(k + per_line, values.size())));
    lines.push_back(value_line(line, width, compact));
  }
  return lines;
}

std::vector<std::string> option_statements(const Options& o, bool& full) {
  std::vector<std::string> out;
  // Reset here, so a value left by the caller does not survive.
  full = false;
  if (!o.fit.empty()) {
    long n = 0;
    if (o.fit == "em" || o.fit == "score" || o.fit == "hybrid") {
      out.push_back("fit " + o.fit);
    } else if (o.fit.rfind("hybrid=", 0) == 0 && read_whole(o.fit.substr(7), 99999999, n)) {
      out.push_back("fit hybrid " + std::to_string(n));
    } else {
      throw DesignError{"--fit '" + o.fit + "': expected em, score, hybrid or hybrid=N"};
    }
  }
  if (!o.conv.empty()) {
    double x = 0.0;
    if (!read_real(o.conv, x) || x < 0.0) {
      throw DesignError{"--conv '" + o.conv + "': expected a number not below 0"};
    }
    // The text goes out as typed, so its length matters as well as its value.
    if (o.conv.size() > static_cast<std::size_t>(kWordLength)) {
      throw DesignError{"--conv '" + o.conv + "': tabfit reads " + std::to_string(kWordLength) +
                        " characters; write it as " + "1e-9, say"};
    }
    out.push_back("conv " + o.conv);
  }
  if (!o.output.empty()) {
    std::string print, cov;
    for (const std::string& piece : split(o.output, ',')) {
      const std::string w = trim(piece);
      if (w == "print=1" || w == "print=2") {
        print = w;
      } else if (w == "cov") {
        cov = w;
      } else if (w == "full") {
        full = true;
      } else {
        throw DesignError{"--output '" + o.output + "': unknown word '" + w +
                          "' (print=1, print=2, cov, full)"};
      }
    }
    std::string line = "output";
    if (!print.empty()) line += " " + print;
    if (!cov.empty()) line += " " + cov;
    // The order is print, then cov, however the option lists them, and the last print wins; "full"
    // alone sets the flag and writes no statement.
    if (line != "output") out.push_back(line);
  }
  if (o.boot) out.push_back("boot " + std::to_string(*o.boot) + (o.boot_em ? " em" : ""));
  if (o.seed) out.push_back("seed " + std::to_string(*o.seed));
  return out;
}

Collapse collapse_statements(const Options& o, const std::vector<Factor>& factors,
                             const std::vector<Cell>& kept) {
  Collapse c;
  if (o.collapse.empty()) return c;
  for (const std::string& piece : split(o.collapse, ',')) {
    const std::string name = trim(piece);
    const int f = find_factor(factors, name);
    if (f < 0) {
      throw DesignError{"--collapse '" + o.collapse + "': no factor '" + name +
                        "' (the factors are " + factor_list(factors) + ")"};
    }
    // A repeated factor would count its levels twice: with 2 levels, 4 cells, of which only 1 and
    // 4 could be reached.
    for (int g : c.factors) {
      if (g == f) throw DesignError{"--collapse '" + o.collapse + "': " + name + " twice"};
    }
    c.factors.push_back(f);
  }
  long cells = 1;
  for (int f : c.factors) cells *= static_cast<long>(factors[f].levels.size());
  // Checked while still a long, before the narrowing to int.
  if (cells > kMaxCollapsed) {
    throw DesignError{"--collapse '" + o.collapse + "': " + std::to_string(cells) +
                      " collapsed cells, tabfit takes at most " + std::to_string(kMaxCollapsed)};
  }
  c.cells = static_cast<int>(cells);
  std::vector<std::string> values;
  for (const Cell& cell : kept) {
    int k = 0;
    // The same numbering as in collapsed_cell; the two must stay in step, or the named cells would
    // point at other sums.
    for (int f : c.factors) k = k * static_cast<int>(factors[f].levels.size()) + cell[f];
    c.scatter.push_back(k + 1);
    values.push_back(std::to_string(k + 1));
  }
  c.lines.push_back("collapse " + std::to_string(kept.size()));
  std::size_t per_line = kept.size();
  if (!kept.empty()) per_line = factors.back().levels.size();
  // The last factor's level count sets the line length only above 24; number_lines may shorten it
  // further to fit the columns.
  for (const std::string& l : number_lines(values, std::max<std::size_t>(per_line, 24))) {
    c.lines.push_back(l);
  }
  if (!o.odds_ratio.empty()) {
    c.lines.push_back("oddsratio" + cell_numbers(o.odds_ratio, 4, c, factors, "--odds-ratio"));
  }
  if (!o.prop.empty()) c.lines.push_back("prop" + cell_numbers(o.prop, 2, c, factors, "--prop"));
  return c;
}

}  // namespace tabfit::design
