/*
 * Turns the command line into an Options or one message. parse_options declares the options on a
 * CLI11 app and keeps the numbers declared here as text until the parse is over, then reads them
 * against their ranges. The rules between options follow: the table's own first, then those that
 * depend on --latent, then those that depend on how many models there are. read_classes and
 * read_tests run that late because they look at the latent factors and models already stored in
 * the Options. The first rule broken ends the work with its message.
 */
#include "compare/options.h"

#include <CLI/CLI.hpp>

#include "compare/starts.h"
#include "core/optionerror.h"
#include "core/quote.h"
#include "design/numbers.h"

namespace tabfit::compare {

namespace {

// The words of --test, each I,J (two model numbers, 1-based, of the models
// given, not the same) or all, alone: false, with the message naming the
// word, for any other.
bool read_tests(const std::vector<std::string>& words, int models, Options& o,
                std::string& message) {
  for (const std::string& word : words) {
    const std::string what = "--test " + tabfit::quoted(word);
    // The count of words catches all in any position. With --test 1,2 --test all the pair is
    // already in o.tests when all is refused, so o.tests means nothing after false.
    if (word == "all") {
      if (words.size() > 1) {
        message = what + " goes alone: it compares every nested pair";
        return false;
      }
      o.test_all = true;
      return true;
    }
    // Split at the first comma alone: 1,2,3 gives 1 and 2,3, and the second part fails the digit
    // test below. A word with no comma gives an empty second part, which fails too.
    const std::size_t comma = word.find(',');
    const std::string first = word.substr(0, comma);
    const std::string second = comma == std::string::npos ? "" : word.substr(comma + 1);
    long numbers[2] = {0, 0};
    bool whole = true, within = true;
    const std::string* texts[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
      const std::string& t = *texts[k];
      whole = whole && !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
      if (!whole) break;
      // digits beyond the models given are out of range, however many
      within = within && design::read_whole(t, models, numbers[k]) && numbers[k] >= 1;
    }
    // Form is judged before range: with three models, 9,x is told the expected form and not that 9
    // is too large.
    if (!whole) {
      message = what + ": expected I,J (two model numbers) or all";
      return false;
    }
    if (!within) {
      message = what + (models == 1 ? ": there is only one model"
                                    : ": the models are numbered 1 to " + std::to_string(models));
      return false;
    }
    if (numbers[0] == numbers[1]) {
      message = what + ": a model is compared with another, not with itself";
      return false;
    }
    // From 1-based to 0-based, in the order given: 3,1 becomes {2, 0}. Each number is at most
    // models, an int, so the casts lose nothing.
    const std::pair<int, int> pair{static_cast<int>(numbers[0]) - 1,
                                   static_cast<int>(numbers[1]) - 1};
    // A pair given again, in either order, is dropped without a message: 1,2 then 2,1 leaves just
    // {0, 1}.
    bool listed = false;
    for (const auto& [i, j] : o.tests) {
      listed =
          listed || (i == pair.first && j == pair.second) || (i == pair.second && j == pair.first);
    }
    if (!listed) o.tests.push_back(pair);
  }
  return true;
}

// The words of --classes, one number of classes from 1 to kMaxClasses for
// each model, with a single latent factor: false, with the message, for
// anything else.
bool read_classes(const std::string& text, Options& o, std::string& message) {
  const std::string what = "--classes " + tabfit::quoted(text);
  // parse_options has refused --classes without --latent before it calls this, so there the test
  // catches two latent factors or more.
  if (o.table.latent.size() != 1) {
    message = what + ": it sets the levels of the one latent factor, and --latent is given " +
              std::to_string(o.table.latent.size()) + " times";
    return false;
  }
  std::vector<int> counts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    // Without a further comma the length is npos, which takes the rest of the text. For 2,3 the
    // words are 2 (from 0) and 3 (from 2); a trailing comma, as in 2, leaves an empty last word,
    // which is refused.
    const std::string word = text.substr(from, comma == std::string::npos ? comma : comma - from);
    long n = 0;
    // The tests run left to right, so read_whole is given digits only; a sign or a space is
    // refused before it, and 0 by the last test.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos ||
        !design::read_whole(word, kMaxClasses, n) || n < 1) {
      message = what + ": expected a number of classes from 1 to " + std::to_string(kMaxClasses) +
                " for each model, separated by commas";
      return false;
    }
    counts.push_back(static_cast<int>(n));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (counts.size() != o.models.size()) {
    message = what + ": " + std::to_string(counts.size()) + " number(s) of classes for " +
              std::to_string(o.models.size()) + " model(s); give one for each --model";
    return false;
  }
  // Stored only when every check has passed: o.classes is either untouched or holds one number for
  // each model, which lets run_compare index it by model.
  o.classes = counts;
  return true;
}

}  // namespace

design::Parsed parse_options(int argc, const char* const* argv, Options& o, std::string& message) {
  CLI::App app{
      "Fits several log-linear models to one table and prints an analysis of deviance:\n"
      "df, G2, X2, Freeman-Tukey, AIC and BIC of each, and the test of each nested pair\n"
      "of consecutive models, or of --test's pairs; with one model, the labelled fit.",
      "tabfit-compare"};
  design::add_table_options(app, o.table);
  design::add_offset_options(app, o.table);
  // Each --model takes exactly one value, and TakeAll gathers the repeats in order. A stray word
  // after a formula is thus left among the extras and not read as another formula.
  app.add_option("--model", o.models, "a formula, e.g. 'hair*eye + sex' (repeatable, in order)")
      ->type_name("FORMULA")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->required();
  std::vector<std::string> tests;
  app.add_option("--test", tests,
                 "I,J: compare models I and J (repeatable); all: every nested pair")
      ->type_name("I,J|all")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  design::add_latent_option(app, o.table);
  std::string classes;
  // The Option pointers are kept because count() tells an option that was given from one left out,
  // which the text alone cannot: it may have been given empty.
  CLI::Option* classes_option =
      app.add_option("--classes", classes,
                     "K,K,...: the latent factor's levels in each model, in order")
          ->type_name("K,...");
  design::add_cell_options(app, o.table);
  // the numbers read below as tabfit-design reads its own (design/numbers.h)
  std::string starts, simulate, seed, threads, plot_model;
  CLI::Option* starts_option = app.add_option("--starts", starts,
                                              "with --latent: fit, and refit each simulated table, "
                                              "from N starts; keep the best (10)")
                                   ->type_name("N");
  CLI::Option* simulate_option =
      app.add_option("--simulate", simulate, "Monte Carlo P values from N simulated tables")
          ->type_name("N");
  CLI::Option* seed_option =
      app.add_option("--seed", seed,
                     "the seed of the simulation or of the random starts, 1 to 2147483647")
          ->type_name("S");
  CLI::Option* threads_option =
      app.add_option("--threads", threads, "threads of the simulation (default: the cores)")
          ->type_name("T");
  std::string format = "text";
  app.add_option("--format", format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  CLI::Option* plot =
      app.add_option("--plot", o.plot, "a mosaic display of the table, as SVG")->type_name("FILE");
  // needs() has the parser itself refuse this option without --plot, so no later check is made for
  // it; --plot-values is tied in the same way.
  CLI::Option* plot_model_option =
      app.add_option("--plot-model", plot_model,
                     "the model whose residuals shade it (default: last)")
          ->type_name("K")
          ->needs(plot);
  app.add_flag("--plot-values", o.plot_values, "each tile's residual written in it")->needs(plot);
  app.add_option("--posterior", o.posterior,
                 "with --latent: each pattern's posterior class probabilities, as CSV")
      ->type_name("FILE");

  design::add_version_flag(app, "tabfit-compare");
  app.allow_extras(true);  // an unknown option is named below, with the nearest known one

  // Copied before the parse, program name included, so the command is stored as typed even when
  // the parse fails.
  for (int k = 0; k < argc; ++k) o.table.command.emplace_back(argv[k]);
  // CLI11 reports --help and --version by throwing. Both types derive from ParseError, so their
  // handlers must stand before its own, or they would end as errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return design::Parsed::help;
  } catch (const CLI::CallForVersion& e) {
    message = e.what();
    return design::Parsed::version;
  } catch (const CLI::ParseError& e) {
    // an unknown option first: it may be the misspelt name of the one missing
    if (!design::check_extras(app, message)) return design::Parsed::error;
    message = option_error(e.what()) + "; see --help";
    return design::Parsed::error;
  }
  // With extras allowed, a parse that succeeds may still have left unknown options behind; they
  // are refused here.
  if (!design::check_extras(app, message)) return design::Parsed::error;
  o.json = format == "json";
  // Each row ties an option to its text, its range and the int it fills. The least is 1 in every
  // row, so a 0 left in o.starts, o.simulate, o.threads or o.plot_model means that the option was
  // not given; the rules below count on this.
  const struct {
    CLI::Option* option;
    const std::string& text;
    long least, most;
    int* value;
  } numbers[] = {{starts_option, starts, 1, 10000, &o.starts},
                 {simulate_option, simulate, 1, 1000000, &o.simulate},
                 {threads_option, threads, 1, 1024, &o.threads},
                 {plot_model_option, plot_model, 1, 1000000, &o.plot_model}};
  long n = 0;
  for (const auto& x : numbers) {
    if (x.option->count() == 0) continue;
    if (!design::read_whole_option(x.option->get_name(), x.text, x.least, x.most, n, message)) {
      return design::Parsed::error;
    }
    *x.value = static_cast<int>(n);
  }
  // Read apart from the table above because its target is an optional long: an empty o.seed, not
  // 0, marks a seed that was not given.
  if (seed_option->count() > 0) {
    if (!design::read_whole_option("--seed", seed, 1, 2147483647L, n, message)) {
      return design::Parsed::error;
    }
    o.seed = n;
  }
  if (!design::check_table_options(o.table, message)) return design::Parsed::error;
  if (o.table.data.empty()) {
    message = "--data FILE is needed: the models are fitted to its counts";
    return design::Parsed::error;
  }
  const bool latent = !o.table.latent.empty();
  if (o.seed && o.simulate == 0 && !latent) {
    message = "--seed needs --simulate or --latent: it seeds the simulation or the random starts";
    return design::Parsed::error;
  }
  // This must come before the defaults are filled in below: after them o.starts is at least 1 in
  // every run and no longer tells whether --starts was given.
  if (o.starts > 0 && !latent) {
    message = "--starts needs --latent: a complete table is fitted once, straight to the maximum";
    return design::Parsed::error;
  }
  if (latent && (!o.table.offset.empty() || !o.table.offset_log.empty())) {
    message = std::string(o.table.offset.empty() ? "--offset-log" : "--offset") +
              " is not taken with --latent: the fit over latent factors has no offset";
    return design::Parsed::error;
  }
  if (classes_option->count() > 0) {
    if (!latent) {
      message = "--classes needs --latent: it sets the latent factor's levels in each model";
      return design::Parsed::error;
    }
    if (!read_classes(classes, o, message)) return design::Parsed::error;
  }
  if (latent && !o.plot.empty()) {
    message =
        "--plot is not drawn for models with --latent: the mosaic shows a complete "
        "table, and its latent factors are not observed";
    return design::Parsed::error;
  }
  if (!latent && !o.posterior.empty()) {
    message = "--posterior needs --latent: it gives the classes of a latent class model";
    return design::Parsed::error;
  }
  // The default seed goes to the table's options alone. o.seed stays empty, so run_compare can
  // still see that no seed was given and take the simulation's from the clock.
  if (latent) {
    o.table.seed = o.seed ? *o.seed : kDefaultSeed;
    if (o.starts == 0) o.starts = kDefaultStarts;
  }
  if (o.starts == 0) o.starts = 1;
  // Compared as sizes, before the number of models is cast to int for read_tests.
  if (o.models.size() > static_cast<std::size_t>(kMaxModels)) {
    message = "--model is given " + std::to_string(o.models.size()) + " times: at most " +
              std::to_string(kMaxModels) + " models are compared in one run";
    return design::Parsed::error;
  }
  if (!read_tests(tests, static_cast<int>(o.models.size()), o, message)) {
    return design::Parsed::error;
  }
  // The range read earlier only bounds the digits; the true limit is known here. With three
  // models, 4 passes the first test and is refused by this one, while 0 (not given) passes both.
  if (o.plot_model > static_cast<int>(o.models.size())) {
    message = "--plot-model " + std::to_string(o.plot_model) + ": there are only " +
              std::to_string(o.models.size()) + " models";
    return design::Parsed::error;
  }
  return design::Parsed::run;
}

}  // namespace tabfit::compare
