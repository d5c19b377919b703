#include "design/options.h"

#include <CLI/CLI.hpp>

namespace tabfit::design {

namespace {

// An option that may be given many times, each time with one value.
void repeatable(CLI::App& app, const char* name, std::vector<std::string>& values, const char* help,
                const char* type) {
  app.add_option(name, values, help)
      ->type_name(type)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

void add_table_options(CLI::App& app, Options& o) {
  app.add_option("--data", o.data, "CSV file: a header, a column per factor, a count column")
      ->type_name("FILE");
  app.add_option("--count", o.count, "the count column (default: the last column)")
      ->type_name("NAME");
  repeatable(app, "--factor", o.factors, "NAME=LEVEL,LEVEL,... or NAME:COUNT (repeatable)", "DECL");
}

void add_cell_options(CLI::App& app, Options& o) {
  app.add_option("--coding", o.coding, "dummy (default) or effect")
      ->check(CLI::IsMember({"dummy", "effect"}));
  repeatable(app, "--reference", o.references, "FACTOR=LEVEL: the reference level (repeatable)",
             "FACTOR=LEVEL");
  repeatable(app, "--omit", o.omit, "FACTOR=LEVEL,...: leave those cells out (repeatable)",
             "CELLS");
  repeatable(app, "--omit-diagonal", o.omit_diagonal, "FACTOR,FACTOR: leave the diagonal out",
             "FACTORS");
}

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
  CLI::Option* boot = app.add_option("--boot", o.boot, "bootstrap samples")
                          ->type_name("N")
                          ->check(CLI::Range(0, 1000));
  app.add_flag("--boot-em", o.boot_em, "bootstrap refits by EM alone")->needs(boot);
  app.add_option("--seed", o.seed, "the seed of the bootstrap, 1 to 2147483647")
      ->type_name("N")
      ->check(CLI::Range(1L, 2147483647L));
  app.add_option("--output", o.output, "print=1, print=2, cov, full, comma separated")
      ->type_name("WORDS");
  CLI::Option* collapse =
      app.add_option("--collapse", o.collapse, "FACTOR,...: the collapsed table of fitted counts")
          ->type_name("FACTORS");
  app.add_option("--odds-ratio", o.odds_ratio, "four cells of the collapsed table, by level names")
      ->type_name("CELLS")
      ->needs(collapse);
  app.add_option("--prop", o.prop, "two cells of the collapsed table, by level names")
      ->type_name("CELLS")
      ->needs(collapse);

  for (int k = 0; k < argc; ++k) o.command.emplace_back(argv[k]);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return Parsed::help;
  } catch (const CLI::ParseError& e) {
    message = e.what();
    return Parsed::error;
  }
  return Parsed::run;
}

}  // namespace tabfit::design
