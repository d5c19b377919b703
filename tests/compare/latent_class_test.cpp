// Latent class models as their users read them, on the LSAT section 6 data
// (five items, 1000 examinees; G2 74.80, 22.73 and 17.22 for one, two and
// three classes): class shares, response probabilities and posterior
// classes against an independent EM (latent_class_reference.R, its figures
// in data/latent_class_reference.tsv) with their standard errors, three
// classes with two response probabilities on the boundary; the free
// parameters, df, AIC and BIC by the conventional count; the standard errors
// from the observed information against a finite-difference Hessian of the
// observed log-likelihood (and those of partly classified counts, the other
// incomplete table); and what --posterior refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "compare/figures.h"
#include "compare/latentclass.h"
#include "compare/model.h"
#include "compare/run.h"
#include "core/jobdata.h"
#include "engine/fitjob.h"

namespace tabfit::testing {
namespace {

const std::string kData = "tests/compare/data/lsat6.csv";
const std::string kClasses = "X*A + X*B + X*C + X*D + X*E";

// The reference of K classes: G2, each class's share and P(item = 1) and
// their standard errors (NaN on the boundary), the largest class first, and
// the posterior of the patterns 00000 and 11111.
struct Reference {
  double g2 = 0.0;
  std::vector<double> share, share_se;
  std::vector<std::vector<double>> p1, p1_se;
  std::map<std::string, std::vector<double>> posterior;
};

Reference reference(int K) {
  std::ifstream in(std::string(TABFIT_SOURCE_DIR) +
                   "/tests/compare/data/latent_class_reference.tsv");
  Reference r;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what, word;
    int k = 0;
    f >> what >> k;
    if (k != K) continue;
    std::vector<double> v;
    std::string pattern;
    if (what == "posterior") f >> pattern;
    while (f >> word) v.push_back(word == "NA" ? std::nan("") : std::stod(word));
    if (what == "G2") {
      r.g2 = v[0];
    } else if (what == "class" || what == "se") {
      // its rank, its share, then the five items
      (what == "class" ? r.share : r.share_se).push_back(v[1]);
      (what == "class" ? r.p1 : r.p1_se).emplace_back(v.begin() + 2, v.end());
    } else if (what == "posterior") {
      r.posterior[pattern] = v;
    }
  }
  return r;
}

std::vector<std::string> args(int K, const std::string& seed, const std::string& starts) {
  return {"--data", kData,      "--latent", "X:" + std::to_string(K), "--model", kClasses, "--seed",
          seed,     "--starts", starts};
}

// The rows of the posterior file, by pattern ("00000").
std::map<std::string, std::vector<std::string>> posterior_rows(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, ',')) fields.push_back(field);
    std::string pattern;
    for (int j = 0; j < 5; ++j) pattern += fields[static_cast<std::size_t>(j)];
    rows[pattern] = fields;
  }
  return rows;
}

// Two classes from seed 1, three (whose best is rare: most starts fail or
// stop at lesser maxima) as the best of 100 starts from seed 4; the
// reference's errors are those of the observed information of the classes'
// own parameters (shares and response probabilities), from R's optimHess.
TEST(LatentClasses, SharesResponseProbabilitiesAndPosteriorsAgreeWithAnIndependentEm) {
  const struct {
    int K;
    const char *seed, *starts;
  } cases[] = {{2, "1", "10"}, {3, "4", "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.K);
    const Reference ref = reference(c.K);
    ASSERT_EQ(ref.share.size(), static_cast<std::size_t>(c.K));
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string post = dir.file("posterior.csv");
    std::vector<std::string> a = args(c.K, c.seed, c.starts);
    a.insert(a.end(), {"--posterior", post});
    RunResult r;
    const auto doc = compare_json(a, &r);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& m = doc["models"][0];
    EXPECT_NEAR(m["G2"].get<double>(), ref.g2, 1e-6);
    const auto& lc = m["latent_classes"];
    ASSERT_EQ(lc["classes"], c.K);
    // the program's classes in order of their shares, largest first
    std::vector<int> order(static_cast<std::size_t>(c.K));
    for (int k = 0; k < c.K; ++k) order[static_cast<std::size_t>(k)] = k;
    const auto share = [&](int k) { return lc["shares"][k]["share"].get<double>(); };
    std::sort(order.begin(), order.end(), [&](int x, int y) { return share(x) > share(y); });
    int boundary = 0;
    for (int rank = 0; rank < c.K; ++rank) {
      const int k = order[static_cast<std::size_t>(rank)];
      EXPECT_EQ(lc["shares"][k]["class"], k + 1);
      const std::size_t rk = static_cast<std::size_t>(rank);
      EXPECT_NEAR(share(k), ref.share[rk], 1e-6) << rank;
      // the errors against the observed information of the classes' own
      // parameters, those on the boundary held there
      const double se = ref.share_se[rk];
      EXPECT_NEAR(lc["shares"][k]["se"].get<double>(), se, 1e-4 * se) << rank;
      EXPECT_EQ(lc["shares"][k]["boundary"], false);
      for (int j = 0; j < 5; ++j) {
        const auto& item = lc["items"][j];
        EXPECT_EQ(item["item"], j + 1);
        // class k's levels 0 and 1
        const auto& p0 = item["probabilities"][2 * k];
        const auto& p1 = item["probabilities"][2 * k + 1];
        ASSERT_EQ(p1["level"], "1");
        ASSERT_EQ(p1["class"], k + 1);
        const double want = ref.p1[static_cast<std::size_t>(rank)][static_cast<std::size_t>(j)];
        EXPECT_NEAR(p1["p"].get<double>(), want, 1e-6) << rank << " " << j;
        EXPECT_NEAR(p0["p"].get<double>(), 1.0 - want, 1e-6);
        const bool edge = want < 1e-7 || want > 1.0 - 1e-7;
        EXPECT_EQ(p1["boundary"], edge) << rank << " " << j;
        EXPECT_EQ(p0["boundary"], edge);
        EXPECT_EQ(p1["se"].is_null(), edge);
        EXPECT_EQ(std::isnan(ref.p1_se[rk][static_cast<std::size_t>(j)]), edge);
        if (!edge) {
          const double want_se = ref.p1_se[rk][static_cast<std::size_t>(j)];
          EXPECT_NEAR(p1["se"].get<double>(), want_se, 1e-4 * want_se) << rank << " " << j;
          EXPECT_NEAR(p0["se"].get<double>(), want_se, 1e-4 * want_se);
        }
        boundary += edge ? 1 : 0;
      }
    }
    // three classes: the smallest has P(C = 1) = 0 and P(E = 1) = 1
    EXPECT_EQ(boundary, c.K == 3 ? 2 : 0);
    EXPECT_EQ(lc["on_boundary"], boundary);
    const auto rows = posterior_rows(post);
    ASSERT_EQ(rows.size(), 32u);
    for (const auto& [pattern, want] : ref.posterior) {
      const std::vector<std::string>& row = rows.at(pattern);
      ASSERT_EQ(row.size(), static_cast<std::size_t>(5 + 1 + c.K + 1));
      std::size_t modal = 0;
      for (int rank = 0; rank < c.K; ++rank) {
        const int k = order[static_cast<std::size_t>(rank)];
        EXPECT_NEAR(std::stod(row[static_cast<std::size_t>(6 + k)]),
                    want[static_cast<std::size_t>(rank)], 1e-6)
            << pattern << " " << rank;
        if (want[static_cast<std::size_t>(rank)] > want[modal]) modal = rank;
      }
      EXPECT_EQ(row.back(), std::to_string(order[modal] + 1)) << pattern;
    }
    EXPECT_EQ(rows.at("11111")[5], "298");
  }
  // one class: independence
  const auto one = compare_json({"--data", kData, "--model", "A+B+C+D+E"});
  EXPECT_NEAR(one["models"][0]["G2"].get<double>(), reference(1).g2, 1e-8);
}

// (K - 1) + K sum_j (L_j - 1) free parameters; df = cells - 1 - that; AIC and
// BIC of the Poisson log-likelihood with the total as one more parameter.
TEST(LatentClasses, FreeParametersDfAicAndBicAreTheConventionalCount) {
  const struct {
    std::vector<std::string> args;
    int cells, free;
    std::string note;
  } cases[] = {
      {args(2, "1", "10"), 32, 1 + 2 * 5, "2 classes, 11 free parameters; standard errors"},
      {args(3, "4", "100"), 32, 2 + 3 * 5,
       "3 classes, 17 free parameters, 2 on the boundary; standard errors"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    RunResult r;
    const auto doc = compare_json(c.args, &r);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& m = doc["models"][0];
    EXPECT_EQ(m["latent_classes"]["free_parameters"], c.free);
    EXPECT_EQ(m["df"], c.cells - 1 - c.free);
    const double ll = m["loglik"].get<double>();
    EXPECT_NEAR(m["AIC"].get<double>(), -2 * ll + 2 * (c.free + 1), 1e-9);
    EXPECT_NEAR(m["BIC"].get<double>(), -2 * ll + std::log(double(c.cells)) * (c.free + 1), 1e-9);
    EXPECT_EQ(m["AIC_k"], c.free + 1);
    EXPECT_EQ(m["AIC_k_counts"],
              "the conventional free parameters of a latent class model (class shares and "
              "response probabilities, on the boundary or not) and the total");
    // the upper tail on the conventional df (even here): e^-x/2 sum_{i < df/2} (x/2)^i / i!
    const double half = m["G2"].get<double>() / 2;
    double term = std::exp(-half), tail = 0.0;
    for (int i = 0; i < (c.cells - 1 - c.free) / 2; ++i) {
      tail += term;
      term *= half / (i + 1);
    }
    EXPECT_NEAR(m["G2_p"].get<double>(), tail, 1e-9);
    const RunResult text = run_compare(c.args);
    EXPECT_NE(text.out.find(c.note), std::string::npos) << text.out;
  }
  // three classes: the rank of the information, 16, is not the count
  const auto doc = compare_json(args(3, "4", "100"));
  EXPECT_EQ(doc["models"][0]["rank"], 16);
  EXPECT_EQ(doc["models"][0]["df"], 14);
}

// The count of any latent class model, of items with more levels too, by
// its design alone; a model with other terms, or an item not crossed with
// the classes, is not one.
TEST(LatentClasses, TheCountIsTheClosedFormAndOnlyOfLatentClassModels) {
  const struct {
    std::string data, latent, formula;
    int free;  // 0: not a latent class model
  } cases[] = {
      {kData, "X:2", "X*(A+B+C+D+E)", 1 + 2 * 5},
      {kData, "X:4", kClasses, 3 + 4 * 5},
      // items of 4, 4 and 2 levels
      {"tests/design/data/hec.csv", "X:2", "X*Hair + X*Eye + X*Sex", 1 + 2 * (3 + 3 + 1)},
      {"tests/design/data/hec.csv", "X:3", "X*(Hair + Eye + Sex)", 2 + 3 * (3 + 3 + 1)},
      {kData, "X:2", kClasses + " + A:B", 0},
      {kData, "X:2", "X*(A+B+C+D) + E", 0},
      {"tests/design/data/hec.csv", "X:2", "X*(Hair + Eye)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    design::Options o;
    o.data = std::string(TABFIT_SOURCE_DIR) + "/" + c.data;
    o.latent = {c.latent};
    o.seed = 1;
    const compare::Model m = compare::build_model(o, c.formula);
    EXPECT_EQ(m.layout.latent_class(), c.free > 0);
    EXPECT_EQ(m.layout.free_parameters, c.free);
  }
}

// A model with more than the classes' terms is another latent model: its
// log-linear parameters alone, df cells less the information's rank.
TEST(LatentClasses, OtherLatentModelsKeepTheirLogLinearParametersOnly) {
  RunResult r;
  const auto doc = compare_json(
      {"--data", kData, "--latent", "X:2", "--model", kClasses + " + A:B", "--seed", "1"}, &r);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto& m = doc["models"][0];
  EXPECT_FALSE(m.contains("latent_classes"));
  EXPECT_EQ(m["information"], "observed");
  EXPECT_EQ(m["df"], 32 - m["rank"].get<int>());
  const RunResult text = run_compare(
      {"--data", kData, "--latent", "X:2", "--model", kClasses + " + A:B", "--seed", "1"});
  EXPECT_EQ(text.out.find("Latent classes"), std::string::npos);
}

// The inverse of a p x p matrix (by rows), by Gauss-Jordan with partial pivoting.
std::vector<double> inverse(std::vector<double> a, int p) {
  std::vector<double> inv(static_cast<std::size_t>(p * p), 0.0);
  for (int i = 0; i < p; ++i) inv[static_cast<std::size_t>(i * p + i)] = 1.0;
  const auto at = [p](std::vector<double>& m, int i, int j) -> double& {
    return m[static_cast<std::size_t>(i * p + j)];
  };
  for (int c = 0; c < p; ++c) {
    int pivot = c;
    for (int i = c + 1; i < p; ++i) {
      if (std::fabs(at(a, i, c)) > std::fabs(at(a, pivot, c))) pivot = i;
    }
    for (int j = 0; j < p; ++j) {
      std::swap(at(a, c, j), at(a, pivot, j));
      std::swap(at(inv, c, j), at(inv, pivot, j));
    }
    const double d = at(a, c, c);
    for (int j = 0; j < p; ++j) {
      at(a, c, j) /= d;
      at(inv, c, j) /= d;
    }
    for (int i = 0; i < p; ++i) {
      if (i == c) continue;
      const double f = at(a, i, c);
      for (int j = 0; j < p; ++j) {
        at(a, i, j) -= f * at(a, c, j);
        at(inv, i, j) -= f * at(inv, c, j);
      }
    }
  }
  return inv;
}

// Minus the inverse of the Hessian of an incomplete table's observed-data
// log-likelihood l(b) = sum_o y_o log mu_o - mu_o at b, by second differences
// (by rows, npar x npar).
std::vector<double> difference_covariance(const JobData& job, const std::vector<double>& beta) {
  const int p = job.npar, nx = job.nx;
  const auto loglik = [&](const std::vector<double>& b) {
    std::vector<double> mo(static_cast<std::size_t>(job.nj), 0.0);
    for (int i = 0; i < nx; ++i) {
      double eta = 0.0;
      for (int k = 0; k < p; ++k) eta += job.design(i + 1, k + 1) * b[static_cast<std::size_t>(k)];
      if (job.filter[i] > 0) mo[static_cast<std::size_t>(job.filter[i] - 1)] += std::exp(eta);
    }
    double l = 0.0;
    for (int j = 0; j < job.nj; ++j) l += job.obs[j] * std::log(mo[j]) - mo[j];
    return l;
  };
  const double h = 2e-4;
  std::vector<double> info(static_cast<std::size_t>(p * p));
  for (int j = 0; j < p; ++j) {
    for (int k = 0; k < p; ++k) {
      const auto at = [&](double dj, double dk) {
        std::vector<double> b = beta;
        b[static_cast<std::size_t>(j)] += dj;
        b[static_cast<std::size_t>(k)] += dk;
        return loglik(b);
      };
      info[static_cast<std::size_t>(j * p + k)] =
          -(at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
    }
  }
  return inverse(info, p);
}

// Two classes: every parameter's error, a share's and a response
// probability's (by the delta method, its derivatives by differences too)
// from minus the inverse of the Hessian of l(b) = sum_o y_o log mu_o - mu_o
// by second differences; the errors of scoring's expected information, which
// the adjusted residuals keep, are up to a tenth smaller.
TEST(LatentClasses, ErrorsFromTheObservedInformationAgreeWithAFiniteDifferenceHessian) {
  design::Options o;
  o.data = std::string(TABFIT_SOURCE_DIR) + "/" + kData;
  o.latent = {"X:2"};
  o.seed = 1;
  compare::Model m = compare::build_model(o, kClasses, 10);
  auto work = std::make_unique<engine::Work>();
  compare::fit_model(m, *work);
  ASSERT_TRUE(m.fitted());
  const JobData& job = *m.job;
  const int p = job.npar, nx = job.nx;
  const auto fitted = [&](const std::vector<double>& b) {
    std::vector<double> mu(static_cast<std::size_t>(nx));
    for (int i = 0; i < nx; ++i) {
      double eta = 0.0;
      for (int k = 0; k < p; ++k) eta += job.design(i + 1, k + 1) * b[static_cast<std::size_t>(k)];
      mu[static_cast<std::size_t>(i)] = std::exp(eta);
    }
    return mu;
  };
  const std::vector<double> beta = m.fit.beta;
  const std::vector<double> cov = difference_covariance(job, beta);
  const std::vector<compare::ParameterFigures> params = compare::parameter_figures(m);
  double widest = 0.0;
  for (int k = 0; k < p; ++k) {
    const double se = std::sqrt(cov[static_cast<std::size_t>(k * p + k)]);
    EXPECT_NEAR(params[static_cast<std::size_t>(k)].se, se, 1e-3 * se) << k;
    widest = std::max(widest, se / std::sqrt(m.fit.covariance(k + 1, k + 1)));
  }
  EXPECT_GT(widest, 1.05);
  // a share and a response probability as functions of b: sums of the
  // fitted cells of class 2 (of it with A = 1) over all (class 2's)
  const auto ratio = [&](const std::vector<double>& b, bool item) {
    const std::vector<double> mu = fitted(b);
    double num = 0.0, den = 0.0;
    for (int i = 0; i < nx; ++i) {
      const design::Cell& cell = m.design.cells.kept[static_cast<std::size_t>(i)];
      if (item ? cell[0] != 1 : false) continue;
      den += mu[static_cast<std::size_t>(i)];
      if (item ? cell[1] == 1 : cell[0] == 1) num += mu[static_cast<std::size_t>(i)];
    }
    return num / den;
  };
  const compare::LatentClasses lc =
      compare::latent_classes(m.design, m.layout, m.fit, m.error_cov());
  const double want_se[2] = {lc.shares[1].se, lc.items[0].p[1][1].se};
  for (int item = 0; item < 2; ++item) {
    std::vector<double> g(static_cast<std::size_t>(p));
    for (int k = 0; k < p; ++k) {
      std::vector<double> up = beta, down = beta;
      up[static_cast<std::size_t>(k)] += 1e-6;
      down[static_cast<std::size_t>(k)] -= 1e-6;
      g[static_cast<std::size_t>(k)] = (ratio(up, item) - ratio(down, item)) / 2e-6;
    }
    double v = 0.0;
    for (int j = 0; j < p; ++j) {
      for (int k = 0; k < p; ++k) v += g[j] * cov[static_cast<std::size_t>(j * p + k)] * g[k];
    }
    EXPECT_NEAR(want_se[item], std::sqrt(v), 1e-3 * std::sqrt(v)) << item;
  }
  EXPECT_NEAR(lc.items[0].p[1][1].value, ratio(beta, true), 1e-9);
  // the document and the text say which information
  const auto doc = compare_json(args(2, "1", "10"));
  EXPECT_EQ(doc["models"][0]["information"], "observed");
  const RunResult text = run_compare(args(2, "1", "10"));
  EXPECT_NE(text.out.find("Parameters of " + kClasses +
                          ", standard errors from the observed information\n"),
            std::string::npos);
  const auto complete = compare_json({"--data", kData, "--model", "A+B+C+D+E"});
  EXPECT_EQ(complete["models"][0]["information"], "expected");
}

// Partly classified counts, the other incomplete table tabfit-compare fits:
// every parameter's error from the observed information too, against the
// same differences, for independence and for the saturated model of two
// visits either of which can be missing.
TEST(IncompleteTables, PartlyClassifiedCountsHaveTheirErrorsFromTheObservedInformation) {
  for (const char* formula : {"V1+V2", "V1*V2"}) {
    SCOPED_TRACE(formula);
    design::Options o;
    o.data = std::string(TABFIT_SOURCE_DIR) + "/tests/design/data/visits.csv";
    compare::Model m = compare::build_model(o, formula);
    auto work = std::make_unique<engine::Work>();
    compare::fit_model(m, *work);
    ASSERT_TRUE(m.fitted());
    ASSERT_NE(m.job, nullptr);
    EXPECT_STREQ(m.information(), "observed");
    const int p = m.job->npar;
    const std::vector<double> cov = difference_covariance(*m.job, m.fit.beta);
    const std::vector<compare::ParameterFigures> params = compare::parameter_figures(m);
    for (int k = 0; k < p; ++k) {
      const double se = std::sqrt(cov[static_cast<std::size_t>(k * p + k)]);
      EXPECT_NEAR(params[static_cast<std::size_t>(k)].se, se, 1e-3 * se) << k;
    }
  }
}

// The document of an incomplete table: each parameter's z, P, exp(estimate)
// and 95% limits follow from its standard error of the observed information,
// and the covariance is the one those errors come from (its diagonal their
// squares), not scoring's expected information, whose errors are up to a
// tenth smaller.
TEST(IncompleteTables, TheDocumentsCovarianceAndLimitsAreThoseOfTheObservedInformation) {
  const std::vector<std::vector<std::string>> runs = {
      args(2, "1", "10"),
      {"--data", "tests/design/data/visits.csv", "--model", "V1+V2"},
      {"--data", "tests/design/data/visits.csv", "--model", "V1*V2"},
  };
  for (const std::vector<std::string>& run : runs) {
    SCOPED_TRACE(run[3]);
    RunResult r;
    const auto doc = compare_json(run, &r);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& m = doc["models"][0];
    EXPECT_EQ(m["information"], "observed");
    const auto& params = m["fit"]["parameters"];
    const auto& matrix = m["fit"]["covariance"]["matrix"];
    ASSERT_EQ(matrix.size(), params.size());
    int checked = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto& q = params[i];
      if (q["se"].is_null()) continue;
      const double b = q["estimate"].get<double>(), se = q["se"].get<double>();
      const double limit = static_cast<double>(1.96f) * se;
      EXPECT_NEAR(matrix[i][i].get<double>(), se * se, 1e-12 * se * se) << i;
      EXPECT_NEAR(q["z"].get<double>(), b / se, 1e-12 * std::fabs(b / se)) << i;
      EXPECT_NEAR(q["p"].get<double>(), std::erfc(std::fabs(b / se) / std::sqrt(2.0)),
                  1e-12 + 1e-9 * q["p"].get<double>())
          << i;
      EXPECT_NEAR(q["exp"].get<double>(), std::exp(b), 1e-12 * std::exp(b)) << i;
      EXPECT_NEAR(q["lower"].get<double>(), std::exp(b - limit), 1e-12 * std::exp(b - limit)) << i;
      EXPECT_NEAR(q["upper"].get<double>(), std::exp(b + limit), 1e-12 * std::exp(b + limit)) << i;
      ++checked;
    }
    EXPECT_GT(checked, 2);
  }
}

// --posterior: with --latent alone (status 2), for a latent class model
// (status 2, and no file left, when none is), and a file that cannot be
// written ends the run at once (status 3), before any fit.
TEST(LatentClasses, PosteriorRefusals) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string file = dir.file("p.csv");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string line;
  } cases[] = {
      {{"--data", kData, "--model", "A+B", "--posterior", file},
       2,
       "tabfit-compare: --posterior needs --latent"},
      {{"--data", kData, "--latent", "X:2", "--model", kClasses + " + A:B", "--posterior", file},
       2,
       "tabfit-compare: --posterior '" + file + "': no model is a latent class model"},
      {{"--data", kData, "--latent", "X:2", "--model", kClasses, "--starts", "10000", "--posterior",
        "/nonexistent/p.csv"},
       3,
       "tabfit-compare: cannot write the posterior classes '/nonexistent/p.csv': No such file"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_compare(c.args);
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(access(file.c_str(), F_OK), 0);
  }
}

}  // namespace
}  // namespace tabfit::testing
