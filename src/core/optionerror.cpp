/*
 * Rewords the command-line parser's messages and suggests a known option for a mistyped one.
 * unknown_option() cuts the word at '=', asks nearest_option() for the closest of the names given,
 * and adds it when there is one; option_names() can supply that list from the parser's long names.
 */
#include "core/optionerror.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "core/quote.h"

namespace tabfit {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The option as typed, up to any '='.
std::string typed_name(const std::string& word) { return word.substr(0, word.find('=')); }

// A word of dashes alone gives an empty string.
std::string without_dashes(const std::string& name) {
  const std::size_t from = name.find_first_not_of('-');
  return from == std::string::npos ? "" : name.substr(from);
}

// The edit distance of a and b: letters added, left out or changed, and two
// side by side swapped, each one step (the optimal string alignment).
std::size_t distance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b, so row 0 and
  // column 0 are pure additions or removals.
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        // A swap costs one step on top of the prefixes before both letters: "sede" against "seed"
        // gives d[2][2] + 1 = 1, where two changes would give 2.
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

// The bytes are read as unsigned so that those from 0x80 up compare as large numbers, not negative
// ones. Space, quote and backslash also count as not plain.
bool plain(const std::string& s) {
  for (unsigned char ch : s) {
    if (ch <= 0x20 || ch >= 0x7f || ch == '\'' || ch == '\\') return false;
  }
  return true;
}

}  // namespace

// Recognises messages by their wording: "--seed: 1 required INT missing" becomes "--seed needs a
// value", and "--a requires --b" becomes "--a needs --b". A message of another form is returned
// unchanged.
std::string option_error(const std::string& what) {
  const std::size_t colon = what.find(": ");
  if (what.compare(0, 1, "-") == 0 && colon != std::string::npos) {
    const std::string option = what.substr(0, colon);
    const std::string rest = what.substr(colon + 2);
    if (ends_with(rest, " missing")) return option + " needs a value";
    if (rest.compare(0, 8, "At Most ") == 0) return option + " is given more than once";
  }
  const std::size_t requires_at = what.find(" requires ");
  if (what.compare(0, 1, "-") == 0 && requires_at != std::string::npos) {
    return what.substr(0, requires_at) + " needs " + what.substr(requires_at + 10);
  }
  return what;
}

// A lone "-" does not count as an option.
bool names_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

std::string nearest_option(const std::string& word, const std::vector<std::string>& names) {
  const std::string typed = without_dashes(typed_name(word));
  // Short words allow fewer slips, since two changes could turn a three-letter word into almost
  // any other.
  const std::size_t most = typed.size() <= 2 ? 0 : typed.size() <= 5 ? 1 : 2;
  std::string nearest;
  std::size_t best = 0;
  for (const std::string& name : names) {
    const std::string bare = without_dashes(name);
    const std::size_t d = distance(typed, bare);
    // An unfinished name is accepted whatever its distance: "out" is 3 steps from "output" but
    // begins it. The distance still ranks it against other candidates, and on a tie the earlier
    // name stays.
    const bool begins = typed.size() >= 3 && bare.compare(0, typed.size(), typed) == 0;
    if ((d <= most || begins) && (nearest.empty() || d < best)) {
      nearest = name;
      best = d;
    }
  }
  return nearest;
}

std::string unknown_option(const std::string& word, const std::vector<std::string>& names) {
  const std::string name = typed_name(word);
  std::string line = "unknown option " + (plain(name) ? name : quoted(name));
  const std::string near = nearest_option(word, names);
  if (!near.empty()) line += " (did you mean " + near + "?)";
  return line + "; see --help";
}

}  // namespace tabfit
