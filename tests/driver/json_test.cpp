// The JSON document of --format=json against the report of the same run: for
// every job of the test cases, the acceptance cases and the examples, the
// document parses, every figure the report prints is the document's number
// rounded to the report's precision, the statuses agree; values that are not
// finite are null with a note, and every number reads back to its double.
// The document is the whole of standard output: a run of --format=json
// renders no record of the report (a banner, an echo, a refusal, a trace or
// a timing line before it would not parse).
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/documents.h"
#include "support/dummy_job.h"
#include "support/report_figures.h"

namespace tabfit::testing {
namespace {

using Json = nlohmann::json;

// The document is kept for the schema's check (support/documents.h).
RunResult run_json(const std::string& script) {
  RunResult r = run_in_child(script, [] {
    execl(TABFIT_FIXED_CLOCK_BINARY, TABFIT_FIXED_CLOCK_BINARY, "--format=json",
          static_cast<char*>(nullptr));
    return 127;
  });
  keep_document(r.out);
  return r;
}

std::vector<std::string> all_jobs() {
  std::vector<std::string> paths;
  for (const std::string& dir :
       {std::string(TABFIT_SOURCE_DIR) + "/tests/cases", std::string(TABFIT_ACCEPTANCE_CASES),
        std::string(TABFIT_SOURCE_DIR) + "/examples"}) {
    for (const std::string& name : job_names(dir)) paths.push_back(dir + "/" + name + ".tab");
  }
  return paths;
}

// The document's value behind a report key (see read_report), or null.
const Json* parameter_of_column(const Json& doc, int column, int& index) {
  const Json* found = nullptr;
  for (std::size_t i = 0; i < doc["parameters"].size(); ++i) {
    if (doc["parameters"][i]["column"] == column) {
      found = &doc["parameters"][i];
      index = static_cast<int>(i);
    }
  }
  return found;
}

Json value_of(const Json& doc, const std::string& key) {
  const std::vector<std::string> w = split(key);
  auto at = [](const Json& j, const std::string& k) { return j.contains(k) ? j[k] : Json(); };
  if (w.size() == 1) {
    static const std::map<std::string, std::pair<const char*, const char*>> simple = {
        {"total", {"fit", "total"}},    {"rank", {"fit", "rank"}},
        {"df", {"gof", "df"}},          {"gibbs", {"gof", "G2"}},
        {"gibbs_p", {"gof", "G2_p"}},   {"pearson", {"gof", "X2"}},
        {"pearson_p", {"gof", "X2_p"}}, {"ft", {"gof", "FT"}},
        {"ft_p", {"gof", "FT_p"}},      {"or", {"collapsed", "odds_ratio"}}};
    if (key == "prop") {
      const Json c = at(doc, "collapsed");
      return c.contains("proportion") ? c["proportion"] : at(c, "case");
    }
    const auto s = simple.at(key);
    return at(at(doc, s.first), s.second);
  }
  const int n = std::atoi(w[1].c_str());
  if (w[0] == "observed") {
    static const std::map<std::string, const char*> field = {
        {"observed", "observed"}, {"fitted", "fitted"}, {"deviate", "ft_deviate"}};
    return doc["cells"][n - 1][field.at(w[2])];
  }
  if (w[0] == "full") return doc["complete"][n - 1];
  if (w[0] == "collapsed") return doc["collapsed"]["cells"][n - 1];
  if (w[0] == "param") {
    static const std::map<std::string, const char*> field = {
        {"est", "estimate"}, {"se", "se"}, {"exp", "exp"}, {"lower", "lower"}, {"upper", "upper"}};
    int i = 0;
    const Json* p = parameter_of_column(doc, n, i);
    return p != nullptr ? (*p)[field.at(w[2])] : Json();
  }
  if (w[0] == "cov") {
    int i = 0, k = 0;
    if (parameter_of_column(doc, n, i) == nullptr) return Json();
    if (parameter_of_column(doc, std::atoi(w[2].c_str()), k) == nullptr) return Json();
    return doc["covariance"]["matrix"][i][k];
  }
  const Json b = at(doc, "bootstrap");
  if (w[1] == "samples") return at(b, "samples");
  if (w[1] == "pct") return b["G2_percentiles"][w[2]];
  const std::string what = w.size() > 2 ? w[2] : "mean";
  if (w[1] == "logor") return b["log_odds_ratio"][what];
  if (w[1] == "or") {
    const Json v = b["log_odds_ratio"][w.size() > 2 ? w[2] : "mean"];
    return v.is_number() ? Json(std::exp(v.get<double>())) : Json();
  }
  if (w[1] == "prop") return b.contains("proportion") ? b["proportion"][what] : b["case"][what];
  return b["cells"][std::atoi(w[1].c_str()) - 1][what];
}

// A printed field that holds a number (not asterisks, not nan or inf).
bool printed_number(const std::string& s) {
  return s.find('*') == std::string::npos && s.find("nan") == std::string::npos &&
         s.find("inf") == std::string::npos;
}

TEST(Json, EveryDocumentAgreesWithItsReport) {
  int compared = 0;
  for (const std::string& path : all_jobs()) {
    SCOPED_TRACE(path);
    const std::string script = read_file(path);
    const RunResult report = run_program(TABFIT_FIXED_CLOCK_BINARY, script);
    const RunResult doc_run = run_json(script);
    EXPECT_EQ(doc_run.status, report.status);
    EXPECT_EQ(doc_run.err, report.err);
    Json doc;
    ASSERT_NO_THROW(doc = Json::parse(doc_run.out)) << doc_run.out;
    EXPECT_EQ(doc["status"]["exit"], report.status);
    EXPECT_EQ(doc["status"]["ok"], report.status == 0);
    if (report.status != 0) {
      // The message is the one of standard error.
      const std::string message = doc["status"]["message"];
      EXPECT_NE(report.err.find(message), std::string::npos) << message;
    }
    for (const auto& [key, printed] : read_report(report.out)) {
      if (!printed_number(printed)) continue;
      const Json v = value_of(doc, key);
      ASSERT_TRUE(v.is_number()) << key << " = " << printed << " is " << v.dump();
      const double x = v.get<double>();
      // Within half a unit of the last printed digit (and its rounding).
      EXPECT_LE(std::fabs(x - number(printed)), half_unit(printed) * (1.0 + 1e-9) + 1e-300)
          << key << ": printed " << printed << ", document " << x;
      ++compared;
    }
  }
  EXPECT_GT(compared, 500);  // the test cases and examples alone hold more
}

TEST(Json, ValuesThatAreNotFiniteAreNullWithANote) {
  // The second parameter is about 2877: its exp and upper limit overflow.
  const RunResult r = run_json("model 2 2\n1 0\n1 0.0001\ndata 2\n3 4\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = Json::parse(r.out);
  const Json& p = doc["parameters"][1];
  EXPECT_TRUE(p["exp"].is_null());
  EXPECT_TRUE(p["upper"].is_null());
  EXPECT_TRUE(p["estimate"].is_number());
  EXPECT_EQ(doc["notes"], Json::parse(R"(["parameters[1].exp is infinite: written as null",
                                           "parameters[1].upper is infinite: written as null"])"));
}

TEST(Json, NumbersReadBackBitForBit) {
  // The document's text of every number is the shortest that reads back to the
  // same double: parsing it again and writing it gives the same text, and the
  // values equal those the report's own run computed, to the bit where the
  // program prints them in full (the covariance matrix of d10.4 would not
  // show that; the document of two runs is compared instead).
  const std::string script =
      read_file(std::string(TABFIT_SOURCE_DIR) + "/examples/drugs_homog.tab");
  const RunResult a = run_json(script);
  const RunResult b = run_json(script);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  const Json doc = Json::parse(a.out);
  for (const Json& c : doc["cells"]) {
    const double fitted = c["fitted"];
    const std::string text = Json(fitted).dump();
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), fitted) << text;
    // Shortest: one digit fewer no longer reads back.
    const std::size_t e = text.find_first_of("eE");
    const std::string digits = text.substr(0, e);
    if (digits.size() > 3) {
      const std::string shorter =
          digits.substr(0, digits.size() - 1) + (e == std::string::npos ? "" : text.substr(e));
      EXPECT_NE(std::strtod(shorter.c_str(), nullptr), fitted) << text;
    }
  }
  // G2 at full precision: the closed form of the fit's own figures.
  double g2 = 0.0;
  for (const Json& c : doc["cells"]) {
    const double o = c["observed"], e = c["fitted"];
    if (o > 1e-5) g2 += o * std::log(o / e);
  }
  EXPECT_EQ(doc["gof"]["G2"].get<double>(), 2.0 * g2);
}

TEST(Json, AFailedJobStillWritesItsStatusAndWhatItComputed) {
  struct Case {
    std::string script;
    int exit;
    const char* kind;
    bool fitted;
  } cases[] = {
      {"model 2 1\n1\n1\ndta 2\n", 1, "syntax error", false},
      {"model 2 1\n1\n1\ndata 3\n3 4 5\n", 1, "refused", false},
      {"model 2 1\n1\n1\n", 1, "missing matrix", false},
      {"model 2 2\n1 0\n1 0\ndata 2\n3 4\n", 1, "fault", false},
      {"model 2 1\n1\n1\ndata 2\n3 4\ncollapse 2\n1 101\n", 1, "stop", true},
      {"model 2 1\n1\n1\ndata 2\n3 x\n", 2, "unreadable", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = run_json(c.script);
    EXPECT_EQ(r.status, c.exit);
    const Json doc = Json::parse(r.out);
    EXPECT_EQ(doc["status"]["kind"], c.kind);
    EXPECT_EQ(doc["status"]["exit"], c.exit);
    EXPECT_EQ(doc.contains("gof"), c.fitted);
    EXPECT_EQ(doc.contains("collapsed"), false);
  }
  const Json fault = Json::parse(run_json("model 2 2\n1 0\n1 0\ndata 2\n3 4\n").out);
  EXPECT_EQ(fault["status"]["fault"], 5);
  EXPECT_EQ(fault["job"]["n_parameters"], 2);
}

// Each cell's leverage, residuals and each estimate's exp and limits. Under
// independence in an I x J table the leverage has a closed form, mu_ij
// (1/n_i+ + 1/n_+j - 1/n) (the variance of the fitted log count, times mu);
// the deviance residual is sign(y - mu) sqrt(2 (y log(y/mu) - (y - mu))) and
// the adjusted residual (y - mu) / sqrt(mu (1 - h)). Over every job the
// leverages add up to the fit's rank (the trace of the hat matrix), latent
// classes and cells left out by the filter among them. The covariance is the
// one of scoring's last pass, at the criterion's 0.001 from the estimates:
// the leverages agree to 1e-5, their sum to 1e-4. The limits take 1.96 in single precision, as
// the report does.
TEST(Json, EveryCellsLeverageAndResiduals) {
  const std::string path = std::string(TABFIT_ACCEPTANCE_CASES) + "/haireye_indep.tab";
  const RunResult r = run_json(read_file(path));
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = Json::parse(r.out);
  const Json& cells = doc["cells"];
  ASSERT_EQ(cells.size(), 16u);
  double row[4] = {0, 0, 0, 0}, col[4] = {0, 0, 0, 0}, n = 0;
  for (int i = 0; i < 16; ++i) {
    const double y = cells[i]["observed"];
    row[i / 4] += y;
    col[i % 4] += y;
    n += y;
  }
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const Json& c = cells[i];
    EXPECT_EQ(c["cell"], i + 1);
    EXPECT_TRUE(c["levels"].is_object() && c["levels"].empty());
    const double y = c["observed"], mu = c["fitted"];
    const double h = mu * (1 / row[i / 4] + 1 / col[i % 4] - 1 / n);
    EXPECT_NEAR(c["leverage"].get<double>(), h, 1e-5 * h);
    const double dev = (y < mu ? -1 : 1) * std::sqrt(2 * (y * std::log(y / mu) - (y - mu)));
    EXPECT_NEAR(c["deviance"].get<double>(), dev, 1e-12 * std::fabs(dev) + 1e-12);
    EXPECT_NEAR(c["pearson"].get<double>(), (y - mu) / std::sqrt(mu), 1e-12 * std::fabs(y - mu));
    const double adjusted = (y - mu) / std::sqrt(mu * (1 - h));
    EXPECT_NEAR(c["adjusted"].get<double>(), adjusted, 1e-5 * std::fabs(adjusted));
  }
  for (const Json& p : doc["parameters"]) {
    const double b = p["estimate"], se = p["se"], z95 = static_cast<double>(1.96f);
    EXPECT_DOUBLE_EQ(p["exp"].get<double>(), std::exp(b));
    EXPECT_DOUBLE_EQ(p["lower"].get<double>(), std::exp(b - z95 * se));
    EXPECT_DOUBLE_EQ(p["upper"].get<double>(), std::exp(b + z95 * se));
    EXPECT_DOUBLE_EQ(p["z"].get<double>(), b / se);
    EXPECT_NEAR(p["p"].get<double>(), std::erfc(std::fabs(b / se) / std::sqrt(2.0)), 1e-15);
  }
  EXPECT_EQ(doc["n_parameters"], 7);
  EXPECT_EQ(doc["covariance"]["parameters"].size(), 7u);

  int jobs = 0;
  for (const std::string& job : all_jobs()) {
    const Json d = Json::parse(run_json(read_file(job)).out);
    if (!d.contains("cells")) continue;
    SCOPED_TRACE(job);
    ++jobs;
    double trace = 0;
    for (const Json& c : d["cells"])
      trace += c["leverage"].is_number() ? c["leverage"].get<double>() : 0;
    EXPECT_NEAR(trace, d["fit"]["rank"].get<double>(), 1e-4 * d["fit"]["rank"].get<double>());
  }
  EXPECT_GT(jobs, 15);
}

// Under ctest every document a test produces is kept for the schema's check
// (support/documents.h): one more file of this process (other tests drop
// theirs beside it at the same time) for one more document, and none for
// output that is not one. Run by hand, nothing is kept.
TEST(Json, DocumentsAreKeptForTheSchemasCheck) {
  const char* dir = std::getenv("TABFIT_DOCUMENTS");
  if (dir == nullptr) GTEST_SKIP() << "TABFIT_DOCUMENTS is not set: not run by ctest";
  const std::string mine = std::to_string(getpid()) + "-";
  auto count = [dir, &mine] {
    int n = 0;
    if (DIR* d = opendir(dir)) {
      while (dirent* e = readdir(d)) n += std::string(e->d_name).rfind(mine, 0) == 0 ? 1 : 0;
      closedir(d);
    }
    return n;
  };
  const int before = count();
  run_json("model 2 1\n1\n1\ndata 2\n3 4\n");
  EXPECT_EQ(count(), before + 1);
  keep_document("tabfit: not a document\n");
  EXPECT_EQ(count(), before + 1);
}

// The two figures of the extended fit. A 2 x 3 x 3 table whose A x B margin
// is zero at (2, 3), under no three-way interaction: the face is that
// margin's 3 cells, and df 2 on the other 15 (Bishop, Fienberg and Holland's
// count: 4 - 3 cells + 1 parameter), while the fit's own df stays cells less
// the information's rank. An incomplete table (latent classes) counts the
// cells its fit puts at or below the zero tolerance out of its df.
TEST(Json, TheExtendedFitsFigures) {
  std::string script = "model 18 14\n";
  for (const std::vector<double>& row :
       dummy_rows({2, 3, 3}, {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}})) {
    for (double v : row) script += std::to_string(static_cast<int>(v)) + " ";
    script += "\n";
  }
  script += "data 18\n5 8 3 6 2 9 4 7 5 3 6 8 9 4 2 0 0 0\n";
  const RunResult r = run_json(script);
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["fit"]["cells_fitted_zero"], 3);
  EXPECT_EQ(doc["fit"]["df_extended"], 2);
  EXPECT_EQ(doc["fit"]["df"], doc["gof"]["df"]);
  EXPECT_EQ(doc["fit"]["df"].get<int>(), 18 - doc["fit"]["rank"].get<int>());

  const RunResult lca = run_in_child("", [] {
    const std::string path = std::string(TABFIT_ACCEPTANCE_CASES) + "/lca_stouffer_toby.tab";
    execl(TABFIT_FIXED_CLOCK_BINARY, TABFIT_FIXED_CLOCK_BINARY, "--format=json", path.c_str(),
          static_cast<char*>(nullptr));
    return 127;
  });
  const Json partly = Json::parse(lca.out);
  int zero = 0;
  for (const Json& c : partly["cells"]) zero += c["fitted"].get<double>() <= 1e-5 ? 1 : 0;
  EXPECT_EQ(partly["fit"]["cells_fitted_zero"], zero);
  EXPECT_EQ(partly["fit"]["df_extended"], std::max(0, partly["fit"]["df"].get<int>() - zero));
}

}  // namespace
}  // namespace tabfit::testing
