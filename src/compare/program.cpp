/*
 * Carries one run from the command line to its exit status. run_compare claims the output files
 * first, reads the table once and builds every model from it, and turns down requests the models
 * cannot meet before any fit is made. It then fits the models in turn, compares them, simulates if
 * asked, writes the files and prints last. The results gather in one Analysis, which the text or
 * JSON writer takes whole. A model that cannot be fitted does not stop the others: the analysis is
 * still printed, and the status tells that it is incomplete.
 */
#include "compare/program.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "compare/analysis.h"
#include "compare/fdout.h"
#include "compare/json.h"
#include "compare/latentclass.h"
#include "compare/mosaic.h"
#include "compare/options.h"
#include "compare/reserved.h"
#include "compare/text.h"
#include "core/blocks.h"
#include "core/frontend.h"
#include "core/quote.h"
#include "core/status.h"
#include "design/error.h"

namespace tabfit::compare {

namespace {

const tabfit::Frontend front("tabfit-compare");

// The simulation's progress on standard error, when that is a terminal.
void show_progress(long done, long total) {
  // Set at the first call and kept, so the time spent is counted from the first report, not from
  // the start of the program.
  static auto start = std::chrono::steady_clock::now();
  const double spent =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The mean time of a finished table times the tables left: 40 of 200 done in 10 s gives 10 / 40
  // * 160 = 40 s. With none done there is no mean, and 0 is shown.
  const double rest = done > 0 ? spent / static_cast<double>(done) * (total - done) : 0.0;
  // The return and the erase sequence redraw the same line, so a shorter text leaves nothing of a
  // longer one. No newline is written; run_compare clears the line when the simulation ends.
  std::fprintf(stderr,
               "\r\033[Ktabfit-compare: simulated table %ld of %ld, %.0f s, about %.0f s to go",
               done, total, spent, rest);
  std::fflush(stderr);
}

// The simulation's work over latent factors, reckoned before the fits: each
// pair that may be compared (each model with the next, the pairs of --test,
// or with --test all every pair) as though nested with the costlier of its
// two models the larger. Empty, or the line that refuses it.
std::string latent_work_refused(const std::vector<Model>& models, const Options& options) {
  std::vector<Pair> pairs;
  const auto add = [&](int i, int j) {
    // Cells times parameters squared, the part of latent_refit_work's figure that differs from
    // model to model. A model without a job costs nothing there, hence 0.
    const auto cost = [&](int k) {
      const JobData* job = models[static_cast<std::size_t>(k)].job.get();
      return job == nullptr ? 0.0 : static_cast<double>(job->nx) * job->npar * job->npar;
    };
    // latent_refit_work charges a pair for its larger model, so naming the costlier one as the
    // larger keeps the figure an upper bound while the true nesting is unknown. With costs 100 for
    // model 0 and 400 for model 1, the pair is {0, 1}.
    pairs.push_back(cost(i) >= cost(j) ? Pair{j, i} : Pair{i, j});
  };
  const int n = static_cast<int>(models.size());
  if (options.test_all) {
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) add(i, j);
    }
  } else if (!options.tests.empty()) {
    for (const auto& [i, j] : options.tests) add(i, j);
  } else {
    for (int k = 1; k < n; ++k) add(k - 1, k);
  }
  // Only these two settings enter the reckoning; the others keep their defaults.
  SimulationSettings s;
  s.samples = options.simulate;
  s.starts = options.starts;
  // For one model, 1000 tables from 10 starts over 32 cells with 10 parameters make 1000 * 10 * 32
  // * 100 = 3.2e7 units, and as many again for each pair in which it is the larger. Models not
  // fitted from several starts add nothing.
  const double work = latent_refit_work(models, pairs, s);
  if (work <= kMaxLatentWork) return "";
  char figure[64];
  std::snprintf(figure, sizeof figure, "%.3g", work);
  return "--simulate " + std::to_string(options.simulate) + " with --starts " +
         std::to_string(options.starts) + ": the refits over latent factors would take up to " +
         figure + " units of work (tables x starts x cells x parameters^2), beyond the 1e11 " +
         "tabfit-compare takes; give fewer tables or starts";
}

// A single count such as 2.5 is enough for false. The simulation draws whole tables from a whole
// total, so fractional counts have no table to be compared with.
bool whole_counts(const Model& m) {
  for (double c : m.design.counts) {
    if (c != std::floor(c)) return false;
  }
  return true;
}

}  // namespace

int run_compare(int argc, char** argv) {
  Options options;
  std::string message;
  switch (parse_options(argc, argv, options, message)) {
    case tabfit::design::Parsed::help:
      return front.put(message, "the help on standard output");
    case tabfit::design::Parsed::version:
      return front.put(message, "the version on standard output");
    case tabfit::design::Parsed::error:
      return front.fail(message);
    case tabfit::design::Parsed::run:
      break;
  }
  const int threads = options.threads > 0 ? options.threads : tabfit::default_threads();
  // Declared ahead of the steps that can fail: on any return below, the destructors remove a file
  // that this run made and did not write. An empty path is not opened, and then nothing is
  // removed.
  ReservedFile plot(options.plot), posterior(options.posterior);
  if (!options.plot.empty()) {
    if (const int error = plot.open_now(); error != 0)
      return front.cannot_write("the plot " + tabfit::quoted(options.plot), error);
  }
  if (!options.posterior.empty()) {
    if (const int error = posterior.open_now(); error != 0)
      return front.cannot_write("the posterior classes " + tabfit::quoted(options.posterior),
                                error);
  }
  Analysis a;
  a.data = options.table.data;
  a.classes_given = !options.classes.empty();
  a.offset_log = !options.table.offset_log.empty();
  // One field holds whichever offset was given, and a.offset_log tells which kind it is.
  a.offset = a.offset_log ? options.table.offset_log : options.table.offset;
  // the data, read once for every model
  tabfit::design::Table table;
  try {
    // A copy, because the sizes are set for this read alone; the models are built from
    // options.table as it was parsed.
    tabfit::design::Options o = options.table;
    o.sizes = compare_sizes();
    table = tabfit::design::read_table(o);
  } catch (const std::bad_alloc&) {
    return front.fail(options.table.data + ": the storage for the table cannot be had");
  } catch (const tabfit::design::DesignError& e) {
    return front.fail(e.message);
  }
  const tabfit::design::Table* read = options.table.data.empty() ? nullptr : &table;
  for (std::size_t k = 0; k < options.models.size(); ++k) {
    try {
      // With --classes 2,3 the first model is built with 2 levels of the latent factor and the
      // second with 3, each from its own copy of the options.
      const tabfit::design::Options table_k =
          options.classes.empty() ? options.table : with_classes(options.table, options.classes[k]);
      // Caught inside the loop, so that a failure can name the model being built.
      a.models.push_back(build_model(table_k, options.models[k], options.starts, read, threads));
    } catch (const std::bad_alloc&) {
      return front.fail("--model " + std::to_string(k + 1) + " (" + options.models[k] +
                        "): the storage for its design over the " +
                        std::to_string(table.counts.size()) + " cells read cannot be had");
    } catch (const tabfit::design::DesignError& e) {
      // the data were read before: an error of the first model may still be the
      // data's (a count the model cannot use), later ones are the formula's
      return front.fail(k == 0 ? e.message
                               : "--model " + std::to_string(k + 1) + " (" + options.models[k] +
                                     "): " + e.message);
    }
  }
  table = tabfit::design::Table{};  // every model holds what it needs of it
  // the posterior classes of the last latent class model
  std::size_t classes = a.models.size();
  // The number of models stands for none found, since it is no valid index. With three models of
  // which the first two are latent class models, classes ends as 1.
  for (std::size_t k = 0; k < a.models.size(); ++k) {
    if (a.models[k].layout.latent_class()) classes = k;
  }
  if (!options.posterior.empty() && classes == a.models.size()) {
    return front.fail("--posterior " + tabfit::quoted(options.posterior) +
                      ": no model is a latent class model, its latent factor crossed with every "
                      "observed factor and nothing else (such as X*A + X*B + X*C)");
  }
  // There is a first model because --model is required. All were built from the one table, so its
  // counts serve for the checks and totals of the whole run.
  const Model& first = a.models[0];
  a.cells = first.cells();
  for (double c : first.design.counts) a.total += c;
  if (!options.plot.empty() && first.design.pattern >= 0) {
    return front.fail(
        "--plot is not drawn for partly classified counts: the mosaic shows a complete "
        "table, and theirs is not observed cell by cell");
  }
  if (options.simulate > 0 && !whole_counts(first)) {
    return front.fail(
        "--simulate needs whole-number counts: tables are drawn with the observed total");
  }

  if (options.simulate > 0) {
    if (const std::string why = latent_work_refused(a.models, options); !why.empty()) {
      return front.fail(why);
    }
  }

  // One workspace serves every fit, so the models are fitted one after another, each with all the
  // threads.
  auto work = std::make_unique<tabfit::engine::Work>();
  for (Model& m : a.models) fit_model(m, *work, threads);
  if (options.test_all) {
    a.pairs = Pairs::nested;
    a.comparisons = compare_nested(a.models);
  } else if (!options.tests.empty()) {
    a.pairs = Pairs::given;
    a.comparisons = compare_given(a.models, options.tests);
  } else {
    a.comparisons = compare_consecutive(a.models);
  }

  if (options.simulate > 0) {
    a.simulated = true;
    // Seconds since the epoch brought into 1 to 2147483647, the range of --seed, so that the seed
    // kept in a.seed can be given back to repeat the simulation. A remainder of 0 becomes 1, and
    // the largest, 2147483646, becomes 2147483647.
    a.seed = options.seed ? *options.seed
                          : static_cast<long>(std::chrono::system_clock::now().time_since_epoch() /
                                              std::chrono::seconds(1)) %
                                    2147483647L +
                                1;
    SimulationSettings s;
    s.samples = options.simulate;
    s.seed = static_cast<std::uint64_t>(a.seed);
    s.threads = threads;
    s.starts = options.starts;
    if (!options.table.latent.empty()) a.refit_starts = options.starts;
    // Without a terminal no progress function is set, which keeps control sequences out of a
    // redirected log; simulate then has the calling thread refit tables too.
    const bool tty = isatty(2) == 1;
    if (tty) s.progress = show_progress;
    std::vector<int> index;
    try {
      // simulate joins its threads and throws the first worker's exception again, so storage that
      // runs out in any of them is caught here.
      a.sim = simulate(a.models, simulated_pairs(a.comparisons, a.models, index), s);
    } catch (const std::bad_alloc&) {
      if (tty) std::fputs("\r\033[K", stderr);
      return front.fail("the storage for the refits of " + std::to_string(options.simulate) +
                        " simulated tables cannot be had");
    }
    if (tty) std::fputs("\r\033[K", stderr);
  }

  // The reasons are gathered in one line and held until the analysis is printed, while warnings of
  // fitted models go out at once.
  std::string not_fitted;
  int failures = 0;
  for (std::size_t k = 0; k < a.models.size(); ++k) {
    const Model& m = a.models[k];
    const std::string which = "model " + std::to_string(k + 1) + " (" + m.design.formula + ")";
    if (!m.fitted()) {
      ++failures;
      not_fitted += (not_fitted.empty() ? "" : "; ") + which + ": " + m.why_not();
      continue;
    }
    for (const std::string& w : m.warnings) front.say(which + ": warning: " + w);
  }
  for (std::size_t k = 0; k < a.sim.models.size(); ++k) {
    const SimulatedP& s = a.sim.models[k];
    // Failed refits leave both parts of the P value: with 3 of 1000 failed it is (1 + those at
    // least as large as observed) / (1 + 997).
    if (s.failed > 0) {
      front.say("model " + std::to_string(k + 1) + ": warning: " + std::to_string(s.failed) +
                " of " + std::to_string(s.samples) +
                " simulated refits failed (a fault or no convergence): "
                "left out of its Monte Carlo P values");
    }
  }
  if (!options.plot.empty()) {
    // From 1-based to an index: 2 gives 1, and 0, not given, gives the last model.
    const std::size_t k = options.plot_model > 0 ? options.plot_model - 1 : a.models.size() - 1;
    if (const int error = plot.write(mosaic_svg(a.models[k], options.plot_values)); error != 0) {
      return front.cannot_write("the plot " + tabfit::quoted(options.plot), error);
    }
  }
  // If that model was not fitted nothing is written, and the destructor of posterior removes the
  // file if this run created it.
  if (!options.posterior.empty() && a.models[classes].fitted()) {
    const Model& m = a.models[classes];
    std::ostringstream text;
    write_posterior(m.design, m.layout, m.fit, text);
    if (const int error = posterior.write(text.str()); error != 0) {
      return front.cannot_write("the posterior classes " + tabfit::quoted(options.posterior),
                                error);
    }
  }
  // written as it is formed: the figures of a large table are never held as text
  FdOut buf(1);
  std::ostream out(&buf);
  if (options.json) {
    write_json(a, out, threads);
  } else {
    write_text(a, out, threads);
  }
  // Output still held in the buffer can fail as late as this, so the status is settled only after
  // the flush. A failed write is reported ahead of models not fitted.
  if (const int error = buf.flush(); error != 0) {
    return front.cannot_write("the analysis on standard output", error);
  }
  if (failures > 0) return front.fail(not_fitted, tabfit::kExitIncomplete);
  return tabfit::kExitDone;
}

}  // namespace tabfit::compare
