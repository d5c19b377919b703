/*
 * Builds the JSON document of a run from its Results and Outcome. json_document adds the job, the
 * fit with its tables and the bootstrap only as far as the run got, by the flags checked, fitted
 * and bootstrapped, while status and notes are always present. One Numbers goes through all the
 * sections and gathers a note for each value it writes as null, so its notes are read after the
 * last section is built. The engine's arrays count from 0, the cells and parameters from 1, hence
 * the many subtractions of one.
 */
#include "driver/json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "boot/bootstrap.h"
#include "core/defaults.h"
#include "core/version.h"
#include "document/fit.h"
#include "document/numbers.h"
#include "stats/collapse.h"
#include "stats/gof.h"
#include "stats/leverage.h"
#include "stats/residuals.h"
#include "stats/tail.h"

namespace tabfit::driver {

namespace {

using Json = document::Json;

using document::Numbers;

// Takes exactly n bytes, so s must have that many, and cuts the trailing blanks: "AGE" padded to n
// gives "AGE", and a name of blanks alone gives an empty string. Blanks inside the name stay.
std::string trimmed(const char* s, int n) {
  std::string t(s, static_cast<std::size_t>(n));
  const std::size_t end = t.find_last_not_of(' ');
  return end == std::string::npos ? "" : t.substr(0, end + 1);
}

const char* method_name(int method) {
  // Any method but 2 and 3 is written as hybrid.
  return method == 2 ? "score" : method == 3 ? "em" : "hybrid";
}

Json job_section(const JobData& job, const Results& r) {
  Json j;
  j["cells_complete"] = job.nx;
  j["cells_observed"] = job.nj;
  j["n_parameters"] = job.npar;
  j["method"] = method_name(job.method);
  // The EM fit takes a limit of 0 as 1.
  j["em_limit"] = r.attempted && r.fit.em_run ? r.fit.em_limit : job.maxem;
  j["criterion"] = job.conv;
  // A seed of 0 or below leaves the key out; it is not written as null.
  if (job.seed > 0) j["seed"] = job.seed;
  j["statements"] = job.nstatements;
  return j;
}

Json status_section(const Outcome& outcome, int status, const Results& r) {
  Json s;
  s["ok"] = status == kExitDone;
  s["exit"] = status;
  // A run that ended well has only ok and exit. The keys below exist for other endings, with fault
  // only for that kind and line only when the outcome names one.
  if (outcome.ending == Ending::ok) return s;
  s["kind"] = outcome.kind;
  if (outcome.kind == "fault") s["fault"] = r.fit.fault;
  if (outcome.line > 0) s["line"] = outcome.line;
  s["message"] = outcome.message;
  return s;
}

Json fit_section(const JobData& job, const Results& r, Numbers& num) {
  const FitResult& f = r.fit;
  Json j;
  j["rank"] = f.rank;
  j["df"] = f.df;
  // These two keys appear only when r.faced is set, so a reader cannot count on them.
  if (r.faced) {
    j["cells_fitted_zero"] = r.face.cells_fitted_zero;
    j["df_extended"] = r.face.df_extended;
  }
  j["total"] = f.total;
  j["mean_cell_size"] = num(mean_cell_size(f.total, job.nj), "fit.mean_cell_size");
  // Without an EM run the two counts are left out, so that a missing step is not mistaken for one
  // of 0 iterations.
  if (f.em_run) {
    j["em_iterations"] = f.nem;
    j["ipf_sweeps"] = f.nsweeps;
  }
  j["scoring_iterations"] = f.nscore;
  j["converged"] = f.converged;
  return j;
}

Json gof_section(const FitResult& f, Numbers& num) {
  document::Gof g;
  g.df = f.df;
  g.g2 = f.gsq;
  g.g2_p = stats::document_tail(f.gsq, f.df);
  g.x2 = f.xsq;
  g.x2_p = stats::document_tail(f.xsq, f.df);
  g.ft = f.ftsq;
  g.ft_p = stats::document_tail(f.ftsq, f.df);
  return document::gof_json(g, num, "gof");
}

// A job script's cells are numbers: they have no levels. The residuals of a
// cell fitted at or below the zero tolerance are null, as the goodness of fit
// leaves it out, but for the Freeman-Tukey deviate, which the report prints
// for every cell.
Json cells_section(const JobData& job, const FitResult& f, Numbers& num) {
  // The leverages of all cells are computed in one call before the loop, then read by cell number
  // less one.
  const std::vector<double> h = stats::job_leverages(job, f);
  Json cells = Json::array();
  for (int i = 1; i <= job.nj; ++i) {
    document::Cell c;
    c.number = i;
    c.observed = job.obs[i - 1];
    c.fitted = f.yfit[i - 1];
    c.leverage = h[i - 1];
    // This sets all the residuals at once, so the Freeman-Tukey deviate must be put in after it or
    // it would be overwritten.
    c.residuals = stats::cell_residuals(c.observed, c.fitted, c.leverage, kZeroTol);
    // the deviate the report prints, for every cell
    c.residuals.ft = stats::ftdeviate(c.observed, c.fitted);
    cells.push_back(document::cell_json(c, num));
  }
  return cells;
}

// A parameter is named by the term name of its design column; the script
// gives no factors, so no levels and no scores.
std::vector<document::Parameter> parameters(const JobData& job, const FitResult& f) {
  std::vector<document::Parameter> params;
  for (int i = 1; i <= job.npar; ++i) {
    // The parameter's number i finds its estimate and covariance; the design column col finds only
    // its label. The two differ when the job selects some of the columns.
    const int col = job.sel[i - 1];
    // estimable keeps its default of true, so no parameter of a job script gets a direction.
    document::Parameter p;
    p.number = i;
    p.column = col;
    // Only columns 1 to ncolc - 1 have a label to look up: with ncolc 4, column 3 is named and
    // column 4 gets an empty name.
    p.term = p.name = col >= 1 && col < job.ncolc ? trimmed(job.label(col), LABELLEN) : "";
    p.figures = stats::estimate_figures(f.beta[i - 1], f.covariance(i, i));
    params.push_back(p);
  }
  return params;
}

Json covariance_section(const JobData& job, const FitResult& f,
                        const std::vector<document::Parameter>& params, Numbers& num) {
  Json rows = Json::array();
  const auto at = [&f](int i, int k) { return f.covariance(i, k); };
  // Each row has all npar elements, so the matrix is written as a full square and not as a
  // triangle.
  for (int i = 1; i <= job.npar; ++i) {
    rows.push_back(document::covariance_row(i, job.npar, at, num, "covariance.matrix"));
  }
  return document::covariance_json(params, rows);
}

Json collapsed_section(const JobData& job, const Results& r, Numbers& num) {
  Json j;
  Json cells = Json::array();
  for (int k = 1; k <= r.ncell; ++k) {
    cells.push_back(num(r.coll[k - 1], "collapsed.cells[" + std::to_string(k - 1) + "]"));
  }
  j["cells"] = cells;
  const double* coll = r.coll.data();
  if (job.iodds != 0) {
    // The figure is the exponential of a log, so a log above about 709.8 overflows to infinity and
    // is written as null with a note.
    j["odds_ratio"] =
        num(std::exp(stats::logoddsratio(coll, job.oddscell)), "collapsed.odds_ratio");
  }
  // The last argument of proportion tells the two forms apart. iprop comes first, so a document
  // has at most one of the two keys.
  if (job.iprop != 0) {
    j["proportion"] = num(stats::proportion(coll, job.propij, 1), "collapsed.proportion");
  } else if (job.icase != 0) {
    j["case"] = num(stats::proportion(coll, job.propij, 2), "collapsed.case");
  }
  return j;
}

Json summary(double mean, double se, const std::string& at, Numbers& num) {
  const boot::Limits l = boot::normal_limits(mean, se);
  Json j;
  // Each figure is tested by itself, so one that is not finite becomes null while the others keep
  // their values.
  j["mean"] = num(mean, at + ".mean");
  j["se"] = num(se, at + ".se");
  j["lower"] = num(l.lower, at + ".lower");
  j["upper"] = num(l.upper, at + ".upper");
  return j;
}

Json bootstrap_section(const JobData& job, const boot::BootResult& b, Numbers& num) {
  // The labels must match the columns of percentile_value in number and order: column 4 is "50%".
  // They serve both as keys and as the ends of the note paths.
  static const char* const kColumns[boot::kPercentileColumns] = {"1%",  "2.5%",  "5%", "50%",
                                                                 "95%", "97.5%", "99%"};
  Json j;
  j["samples"] = b.samples;
  j["refit"] = b.by_scoring ? "score" : "em";
  j["failed_refits"] = b.failed;
  Json pct;
  for (int c = 1; c <= boot::kPercentileColumns; ++c) {
    pct[kColumns[c - 1]] = num(boot::percentile_value(b, c),
                               std::string("bootstrap.G2_percentiles.") + kColumns[c - 1]);
  }
  j["G2_percentiles"] = pct;
  if (job.ncoll != 0) {
    Json cells = Json::array();
    for (int i = 1; i <= b.ncell; ++i) {
      cells.push_back(summary(b.cell_mean[i - 1], b.cell_se[i - 1],
                              "bootstrap.cells[" + std::to_string(i - 1) + "]", num));
    }
    j["cells"] = cells;
  }
  // This summarises the log odds ratio and its limits on the log scale, whereas the collapsed
  // section gives the odds ratio itself.
  if (job.iodds != 0)
    j["log_odds_ratio"] = summary(b.lor_mean, b.lor_se, "bootstrap.log_odds_ratio", num);
  if (job.iprop != 0 || job.icase != 0) {
    // The key and the note's path make the same choice as the collapsed section, with iprop first,
    // so both sections name the figure alike.
    j[job.iprop != 0 ? "proportion" : "case"] = summary(
        b.prop_mean, b.prop_se, job.iprop != 0 ? "bootstrap.proportion" : "bootstrap.case", num);
  }
  return j;
}

}  // namespace

std::string json_document(const JobData& job, const Results& results, const Outcome& outcome,
                          int status) {
  Numbers num;
  Json doc;
  doc["program"] = {{"name", "tabfit"}, {"version", kVersion}};
  if (results.checked) doc["job"] = job_section(job, results);
  doc["status"] = status_section(outcome, status, results);
  // After a fault fitted is false, and the document then tells of the fit only through its status
  // and notes.
  if (results.fitted) {
    const FitResult& f = results.fit;
    doc["fit"] = fit_section(job, results, num);
    doc["gof"] = gof_section(f, num);
    doc["cells"] = cells_section(job, f, num);
    Json complete = Json::array();
    for (int i = 0; i < job.nx; ++i)
      complete.push_back(num(f.xfit[i], "complete[" + std::to_string(i) + "]"));
    doc["complete"] = complete;
    const std::vector<document::Parameter> params = parameters(job, f);
    doc["n_parameters"] = job.npar;
    // Empty but present, so that a reader finds the key in every document of a fit.
    doc["factors"] = Json::array();
    doc["parameters"] = document::parameters_json(params, num);
    doc["covariance"] = covariance_section(job, f, params, num);
    // A stop leaves the table out even if it was filled before the run ended.
    if (results.collapsed && outcome.kind != "stop") {
      doc["collapsed"] = collapsed_section(job, results, num);
    }
  }
  if (results.bootstrapped) doc["bootstrap"] = bootstrap_section(job, results.boot, num);
  Json notes = Json::array();
  // The run's own notes come first, then those num gathered while the sections above were built;
  // taken any earlier, the later ones would be lost.
  for (const std::string& n : results.notes) notes.push_back(n);
  for (const std::string& n : num.notes()) notes.push_back(n);
  doc["notes"] = notes;
  // Term names are the script's bytes: any that are not UTF-8 are replaced.
  return document::dumped(doc);
}

}  // namespace tabfit::driver
