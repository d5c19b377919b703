/*
 * Declares the command-line options in groups on a CLI11 parser and checks what they were given.
 * parse_options builds the parser of tabfit-design from these groups, lets unknown words through
 * the parse, reports such leftovers first, and then checks the words and converts the whole
 * numbers. CLI11 writes straight into the caller's Options, so these may be partly filled when an
 * error is returned. Whether a value fits the table, such as the name of a factor, is not checked
 * here.
 */
#include "design/options.h"

#include <CLI/CLI.hpp>

#include "core/optionerror.h"
#include "core/quote.h"
#include "core/version.h"
#include "design/limits.h"
#include "design/numbers.h"

namespace tabfit::design {

namespace {

// An option that may be given many times, each time with one value: a word
// after the value is no second value of it (CLI11 lets a list option take
// every word up to the next option unless told not to).
void repeatable(CLI::App& app, const char* name, std::vector<std::string>& values, const char* help,
                const char* type) {
  // A word beyond the one value is left to the extras, where check_extras refuses it. TakeAll
  // gathers the values of every occurrence in the order given.
  app.add_option(name, values, help)
      ->type_name(type)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

// The parser keeps references to the members of o, so o must outlive the parse. An option that is
// not given leaves its member at the default set in Options.
void add_table_options(CLI::App& app, Options& o) {
  app.add_option("--data", o.data, "CSV file: a header, a column per factor, a count column")
      ->type_name("FILE");
  app.add_option("--count", o.count, "the count column (default: the last column)")
      ->type_name("NAME");
  repeatable(app, "--factor", o.factors, "NAME=LEVEL,LEVEL,... or NAME:COUNT (repeatable)", "DECL");
  app.add_option("--levels", o.levels, "first (order of first appearance, default) or sorted")
      ->type_name("ORDER");
  app.add_option("--absent", o.absent, "combinations without a row are counts of 0")
      ->type_name("zero");
  repeatable(app, "--sum-over", o.sum_over, "COLUMN: add the counts over its levels (repeatable)",
             "COLUMN");
}

void add_latent_option(CLI::App& app, Options& o) {
  repeatable(app, "--latent", o.latent,
             "NAME:COUNT or NAME=LEVEL,...: a factor not in the data (repeatable)", "DECL");
}

// parse_options does not call this, so for tabfit-design both names end up among the leftover
// words, where check_no_offset finds them.
void add_offset_options(CLI::App& app, Options& o) {
  app.add_option("--offset", o.offset, "the exposures, for rates: log(COLUMN) is the offset")
      ->type_name("COLUMN");
  app.add_option("--offset-log", o.offset_log, "the offset as it is (the exposures' logs)")
      ->type_name("COLUMN");
}

void add_cell_options(CLI::App& app, Options& o) {
  app.add_option("--coding", o.coding, "dummy (default) or effect, or R's names treatment and sum")
      ->type_name("CODING");
  repeatable(app, "--scores", o.scores, "FACTOR=S,S,...: the scores of lin(FACTOR) (repeatable)",
             "SCORES");
  repeatable(app, "--reference", o.references, "FACTOR=LEVEL: the reference level (repeatable)",
             "FACTOR=LEVEL");
  repeatable(app, "--omit", o.omit, "FACTOR=LEVEL,...: leave those cells out (repeatable)",
             "CELLS");
  repeatable(app, "--omit-diagonal", o.omit_diagonal, "FACTOR,FACTOR: leave the diagonal out",
             "FACTORS");
}

// R's names are rewritten in o before the check, so code after a successful call meets only dummy
// or effect.
bool check_table_options(Options& o, std::string& message) {
  if (o.coding == "treatment") o.coding = "dummy";
  if (o.coding == "sum") o.coding = "effect";
  if (o.coding != "dummy" && o.coding != "effect") {
    message = "--coding " + tabfit::quoted(o.coding) +
              ": expected treatment (or dummy) or sum (or effect)";
    return false;
  }
  if (o.levels != "first" && o.levels != "sorted") {
    message = "--levels " + tabfit::quoted(o.levels) + ": expected first or sorted";
    return false;
  }
  // Emptiness stands for "not given" here, as it does for --absent below.
  if (!o.offset.empty() && !o.offset_log.empty()) {
    message =
        "--offset and --offset-log are exclusive: give the column of the exposures or "
        "the column of their logs, not both";
    return false;
  }
  if (!o.absent.empty() && o.absent != "zero") {
    message = "--absent " + tabfit::quoted(o.absent) +
              ": expected zero (without --absent a missing combination is refused)";
    return false;
  }
  return true;
}

void add_version_flag(CLI::App& app, const std::string& program) {
  app.set_version_flag("--version", version_line(program), "print the version and exit");
}

bool check_extras(const CLI::App& app, std::string& message) {
  // The leftovers are there to read only if the app allowed extras before the parse.
  const std::vector<std::string> left = app.remaining();
  if (left.empty()) return true;
  const std::string& first = left.front();
  message = names_option(first) ? unknown_option(first, option_names(app))
                                : "unexpected argument " + tabfit::quoted(first) + "; see --help";
  return false;
}

// An offset has no statement in tabfit's job scripts: tabfit-compare fits
// rates. As check_extras: true when none is asked for, else false with the
// message.
bool check_no_offset(const CLI::App& app, std::string& message) {
  for (const std::string& a : app.remaining()) {
    // "--offset=N" arrives as one word, so the part before the '=' is compared. Without an '='
    // find gives npos and substr keeps the whole word.
    const std::string name = a.substr(0, a.find('='));
    if (name == "--offset" || name == "--offset-log") {
      message =
          name + ": tabfit's job scripts have no offset; fit rates with tabfit-compare " + name;
      return false;
    }
  }
  return true;
}

// message is set for every result but run, which leaves it untouched.
Parsed parse_options(int argc, const char* const* argv, Options& o, std::string& message) {
  CLI::App app{
      "Writes a tabfit job script (design, labels, data and options) for a log-linear\n"
      "model given by a formula, from a long CSV table or declared factors.",
      "tabfit-design"};
  add_table_options(app, o);
  app.add_option("--model", o.model, "the formula, e.g. 'hair*eye + sex'")
      ->type_name("FORMULA")
      ->required();
  add_cell_options(app, o);
  repeatable(app, "--comment", o.comments, "a comment line at the top (repeatable)", "TEXT");
  app.add_option("--fit", o.fit, "em, score, hybrid or hybrid=N")->type_name("METHOD");
  app.add_option("--conv", o.conv, "the convergence criterion")->type_name("X");
  // Kept as text so that read_whole_option, not CLI11, decides what a whole number is: "1e3" is
  // refused with this program's own wording.
  std::string boot, seed;  // read below as tabfit reads its words
  CLI::Option* boot_option =
      app.add_option("--boot", boot, "bootstrap samples, 0 to 1000")->type_name("N");
  app.add_flag("--boot-em", o.boot_em, "bootstrap refits by EM alone");
  CLI::Option* seed_option =
      app.add_option("--seed", seed,
                     "the seed of the bootstrap and the start values, 1 to 2147483647")
          ->type_name("N");
  app.add_option("--output", o.output, "print=1, print=2, cov, full, comma separated")
      ->type_name("WORDS");
  app.add_option("--collapse", o.collapse, "FACTOR,...: the collapsed table of fitted counts")
      ->type_name("FACTORS");
  app.add_option("--odds-ratio", o.odds_ratio, "four cells of the collapsed table, by level names")
      ->type_name("CELLS");
  app.add_option("--prop", o.prop, "two cells of the collapsed table, by level names")
      ->type_name("CELLS");
  add_latent_option(app, o);
  app.add_option("--map", o.map, "CSV file: the observed category of each combination of levels")
      ->type_name("FILE");
  add_version_flag(app, "tabfit-design");
  // Otherwise CLI11 would throw for an unknown word with its own text, and the two checks of the
  // leftovers would have nothing to report.
  app.allow_extras(true);

  // Taken as given, before the parse; the script's opening comment shows the command from this
  // copy.
  for (int k = 0; k < argc; ++k) o.command.emplace_back(argv[k]);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return Parsed::help;
  } catch (const CLI::CallForVersion& e) {
    message = e.what();
    return Parsed::version;
  } catch (const CLI::ParseError& e) {
    // an unknown option first: it may be the misspelt name of the one missing
    if (!check_no_offset(app, message) || !check_extras(app, message)) return Parsed::error;
    message = option_error(e.what()) + "; see --help";
    return Parsed::error;
  }
  const auto refuse = [&message](const std::string& what) {
    message = what;
    return Parsed::error;
  };
  // check_no_offset goes first: to check_extras --offset is just another unknown option, and the
  // pointer to tabfit-compare would be lost. This second call serves a parse that succeeded with
  // words left over.
  if (!check_no_offset(app, message) || !check_extras(app, message)) return Parsed::error;
  if (!check_table_options(o, message)) return Parsed::error;
  long n = 0;
  // Asks whether the option was given, not whether its text is empty, so an empty value is refused
  // by read_whole_option rather than ignored. o.boot stays unset without the option.
  if (boot_option->count() > 0) {
    if (!read_whole_option("--boot", boot, 0, kMaxBoot, n, message)) return Parsed::error;
    o.boot = static_cast<int>(n);
  }
  if (seed_option->count() > 0) {
    if (!read_whole_option("--seed", seed, 1, 2147483647L, n, message)) return Parsed::error;
    o.seed = n;
  }
  // o.boot is an optional, so this tests its presence and not its value: "--boot 0 --boot-em"
  // passes.
  if (o.boot_em && !o.boot) return refuse("--boot-em needs --boot");
  // The cells of --odds-ratio and --prop are cells of the collapsed table, which exists only with
  // --collapse.
  if (o.collapse.empty() && !o.odds_ratio.empty()) return refuse("--odds-ratio needs --collapse");
  if (o.collapse.empty() && !o.prop.empty()) return refuse("--prop needs --collapse");
  return Parsed::run;
}

}  // namespace tabfit::design
