// The option named for an unknown one: which known option is near enough to
// be offered (the bounds of the edit distance by the length typed, the
// letters that begin a name, the dashes and "=VALUE" left off), and the
// option typed as the line shows it.
#include "core/optionerror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabfit {
namespace {

// --omit-diagonal before --omit: of two names that begin so, the nearer is offered
const std::vector<std::string> kNames = {"--help",          "--data",    "--model",
                                         "--omit-diagonal", "--omit",    "--seed",
                                         "--simulate",      "--threads", "--format"};

TEST(OptionError, TheNearestKnownOption) {
  const struct {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"--modle", "--model"},      // two letters swapped: one step
      {"--modl", "--model"},       // four letters, one left out
      {"--mdl", ""},               // three letters, two steps away
      {"--thrads", "--threads"},   // six letters, one left out
      {"--thrds", ""},             // five letters, two steps away
      {"--smulte", "--simulate"},  // seven letters, two steps away
      {"--modelx12", ""},          // three steps, and no name begins so
      {"--sim", "--simulate"},     // the letters a name begins with
      {"--si", ""},                // too few of them
      {"--omi", "--omit"},         // of the names that begin so, the nearest
      {"--dat=x.csv", "--data"},   // the value left off
      {"-model", "--model"},       // one dash
      {"-x", ""},
      {"--weights", ""},
      {"--", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nearest_option(c.typed, kNames), c.nearest) << c.typed;
}

TEST(OptionError, TheLineNamesTheOptionAsTyped) {
  const struct {
    const char* word;
    const char* line;
  } cases[] = {
      {"--weights", "unknown option --weights; see --help"},
      {"--modle=A", "unknown option --modle (did you mean --model?); see --help"},
      {"-x", "unknown option -x; see --help"},
      // nothing of it raw: control bytes, and what a quote would hide
      {"--\x1b[2J", "unknown option '--\\x1b[2J'; see --help"},
      {"--a\nb", "unknown option '--a\\x0ab'; see --help"},
      {"--it's", "unknown option '--it\\'s'; see --help"},
      {"--a b", "unknown option '--a b'; see --help"},
  };
  for (const auto& c : cases) EXPECT_EQ(unknown_option(c.word, kNames), c.line) << c.word;
}

}  // namespace
}  // namespace tabfit
