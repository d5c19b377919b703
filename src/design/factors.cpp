/*
 * Reads factors and their levels from option text and looks them up by name. parse_factor cuts a
 * declaration with split and trim into a Factor, whose level indexes follow the order given;
 * parse_factor_level then resolves a FACTOR=LEVEL piece against such factors to a pair of indexes.
 * The lookups return -1 for an unknown name, while the parsers throw DesignError with the
 * offending option in front.
 */
#include "design/factors.h"

#include <cstdlib>

#include "design/error.h"
#include "design/limits.h"

namespace tabfit::design {

int Factor::level(const std::string& name) const {
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (levels[k] == name) return static_cast<int>(k);
  }
  return -1;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(sep, from);
    // Empty pieces are kept: "a,,b" gives three and an empty text gives one, which lets the caller
    // refuse a missing level name.
    pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return pieces;
    from = at + 1;
  }
}

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

Factor parse_factor(const std::string& decl, const std::string& option) {
  const std::string where = option + " '" + decl + "': ";
  Factor f;
  const std::size_t eq = decl.find('=');
  const std::size_t colon = decl.find(':');
  // Whichever sign comes first decides the form, so "time=1:00,2:00" is a list of two levels whose
  // names hold colons.
  if (eq != std::string::npos && (colon == std::string::npos || eq < colon)) {
    f.name = trim(decl.substr(0, eq));
    for (const std::string& piece : split(decl.substr(eq + 1), ',')) {
      const std::string level = trim(piece);
      if (level.empty()) throw DesignError{where + "a level name is empty"};
      // Names are compared after trimming, so "a, a" counts as a repeat.
      if (f.level(level) >= 0) throw DesignError{where + "level '" + level + "' is given twice"};
      f.levels.push_back(level);
    }
  } else if (colon != std::string::npos) {
    f.name = trim(decl.substr(0, colon));
    const std::string count = trim(decl.substr(colon + 1));
    char* end = nullptr;
    const long n = std::strtol(count.c_str(), &end, 10);
    // The whole text must be used up by the number, so "3x" is refused; "size:3" gives the levels
    // 1, 2 and 3.
    if (count.empty() || *end != '\0' || n < 1 || n > kMaxCells) {
      throw DesignError{where + "the number of levels must be a whole number from 1 to " +
                        std::to_string(kMaxCells)};
    }
    for (long k = 1; k <= n; ++k) f.levels.push_back(std::to_string(k));
  } else {
    throw DesignError{where + "expected NAME=LEVEL,LEVEL,... or NAME:COUNT"};
  }
  if (f.name.empty()) throw DesignError{where + "the factor has no name"};
  return f;
}

int find_factor(const std::vector<Factor>& factors, const std::string& name) {
  for (std::size_t k = 0; k < factors.size(); ++k) {
    if (factors[k].name == name) return static_cast<int>(k);
  }
  return -1;
}

FactorLevel parse_factor_level(const std::string& piece, const std::vector<Factor>& factors,
                               const std::string& where, const char* expected) {
  // Only the first equals sign separates, so a level's name may contain one but a factor's name
  // may not.
  const std::size_t eq = piece.find('=');
  if (eq == std::string::npos) throw DesignError{where + "expected " + expected};
  const std::string name = trim(piece.substr(0, eq));
  const std::string level = trim(piece.substr(eq + 1));
  const int f = find_factor(factors, name);
  if (f < 0) {
    throw DesignError{where + "no factor '" + name + "' (the factors are " + factor_list(factors) +
                      ")"};
  }
  const int l = factors[f].level(level);
  if (l < 0) throw DesignError{where + "no level '" + level + "' of " + name};
  return FactorLevel{f, l};
}

std::string factor_list(const std::vector<Factor>& factors) {
  std::string s;
  for (const Factor& f : factors) s += (s.empty() ? "" : ", ") + f.name;
  return s;
}

}  // namespace tabfit::design
