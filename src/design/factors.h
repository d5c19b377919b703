// Factors and their levels, and the --factor declarations that give or fix
// them: "hair=Black,Brown,Red,Blond" (levels by name, in that order) or
// "A:3" (levels 1, 2, 3).
#ifndef TABFIT_DESIGN_FACTORS_H
#define TABFIT_DESIGN_FACTORS_H

#include <string>
#include <vector>

namespace tabfit::design {

struct Factor {
  std::string name;
  std::vector<std::string> levels;
  std::vector<double> scores = {};  // of lin(F), one per level; empty: 1, 2, 3, ...
  bool unseen = false;              // latent, or the pattern of what was classified: not a column

  // The index of a level, or -1.
  int level(const std::string& name) const;
};

// Parses one --factor declaration (or one of another option, named by
// option); throws DesignError naming it.
Factor parse_factor(const std::string& decl, const std::string& option = "--factor");

// The index of the factor called name, or -1.
int find_factor(const std::vector<Factor>& factors, const std::string& name);

// One "FACTOR=LEVEL" of an option: the factor's index and the level's index;
// throws DesignError, its message starting with where, when the text has no
// '=', or names a factor or a level that is not there.
struct FactorLevel {
  int factor;
  int level;
};
FactorLevel parse_factor_level(const std::string& piece, const std::vector<Factor>& factors,
                               const std::string& where, const char* expected);

// The names of the factors, "A, B, C", for messages.
std::string factor_list(const std::vector<Factor>& factors);

// Splits text at every sep, keeping empty pieces.
std::vector<std::string> split(const std::string& text, char sep);

// Text without leading and trailing blanks and tabs.
std::string trim(const std::string& text);

}  // namespace tabfit::design

#endif
