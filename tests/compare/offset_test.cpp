// Models of rates: an offset, the log of each cell's exposure, added to the
// linear predictor. Against R's Poisson glm of MASS's Insurance with offset
// log(Holders) (tests/compare/offset_reference.R computed the figures once):
// G2, df, X2, logLik, AIC, BIC, every coefficient and its standard error, a
// few fitted counts and adjusted residuals, the test of the nested pair, by
// --offset and by --offset-log alike; rows summed over a factor with their
// exposures added; the exposures and options refused; and the Monte Carlo P
// values of a model of rates, whose refits keep the offset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "compare/run.h"

namespace tabfit::testing {
namespace {

const std::string kInsurance = "tests/compare/data/insurance.csv";

// The Insurance table with log(Holders) in place of Holders, as LogHolders
// (17 digits: the same doubles as the program's own logs).
std::string insurance_with_logs() {
  std::ifstream in(std::string(TABFIT_SOURCE_DIR) + "/" + kInsurance);
  std::string line, text;
  std::getline(in, line);
  text = "District,Group,Age,LogHolders,Claims\n";
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string x; std::getline(s, x, ',');) f.push_back(x);
    char log[40];
    std::snprintf(log, sizeof log, "%.17g", std::log(std::stod(f[3])));
    text += f[0] + "," + f[1] + "," + f[2] + "," + log + "," + f[4] + "\n";
  }
  return text;
}

// Agreement to 1e-8 relative, standard errors and adjusted residuals too
// (they come from the information at the estimates; R ran to a criterion of
// 1e-14).
void expect_close(double ours, double r, const std::string& what, double tol = 1e-8) {
  EXPECT_NEAR(ours, r, tol * std::fabs(r)) << what;
}
constexpr double kInformationTol = 1e-8;

struct Figures {
  double g2;
  int df;
  double x2, loglik, aic, bic;
};

void expect_figures(const nlohmann::ordered_json& m, const Figures& r) {
  SCOPED_TRACE(m["formula"].get<std::string>());
  expect_close(m["G2"], r.g2, "G2");
  EXPECT_EQ(m["df"], r.df);
  expect_close(m["X2"], r.x2, "X2");
  expect_close(m["loglik"], r.loglik, "logLik");
  expect_close(m["AIC"], r.aic, "AIC");
  expect_close(m["BIC"], r.bic, "BIC");
}

struct Coefficient {
  const char* name;
  double estimate, se;
};

void expect_coefficients(const nlohmann::ordered_json& m, const std::vector<Coefficient>& r) {
  const nlohmann::ordered_json& p = m["fit"]["parameters"];
  ASSERT_EQ(p.size(), r.size());
  for (std::size_t k = 0; k < r.size(); ++k) {
    EXPECT_EQ(p[k]["name"], r[k].name);
    expect_close(p[k]["estimate"], r[k].estimate, r[k].name);
    expect_close(p[k]["se"], r[k].se, std::string(r[k].name) + " se", kInformationTol);
  }
}

// R: glm(Claims ~ Group + Age, poisson, offset = log(Holders)), and the same
// with District; anova of the two.
TEST(Offset, AgreesWithRsGlmOfRates) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string logs = dir.write("logs.csv", insurance_with_logs());
  const struct {
    std::vector<std::string> table;
    const char* json;
    std::string header;
  } ways[] = {{{"--data", kInsurance, "--offset", "Holders"},
               R"({"column":"Holders","log":true})",
               "tabfit-compare: " + kInsurance + ", 64 cells, total 3151, offset log(Holders)"},
              {{"--data", logs, "--offset-log", "LogHolders"},
               R"({"column":"LogHolders","log":false})",
               "tabfit-compare: " + logs + ", 64 cells, total 3151, offset LogHolders"}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.json);
    std::vector<std::string> args = way.table;
    for (const char* m : {"Group+Age", "District+Group+Age"})
      args.insert(args.end(), {"--model", m});
    RunResult run;
    const nlohmann::ordered_json doc = compare_json(args, &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(doc["offset"].dump(), way.json);
    const nlohmann::ordered_json& models = doc["models"];
    expect_figures(models[0], {65.291291385653807, 57, 65.002649283784109, -191.3064063175436,
                               396.61281263508721, 411.72499421860493});
    expect_figures(models[1], {51.42003274905349, 54, 48.629335273259898, -184.37077699924339,
                               388.74155399848678, 410.3303848320835});
    expect_coefficients(models[0], {{"constant", -1.7952695055621832, 0.075186804342732963},
                                    {"Group=1-1.5l", 0.162484528091806, 0.05051671246203928},
                                    {"Group=1.5-2l", 0.39465888644603048, 0.05498360981416478},
                                    {"Group=>2l", 0.56956363949486999, 0.072266444181791817},
                                    {"Age=25-29", -0.18708898123657053, 0.082819944160993725},
                                    {"Age=30-35", -0.33715432459465405, 0.081287653358400741},
                                    {"Age=>35", -0.52691520738630304, 0.069766839034567596}});
    expect_coefficients(models[1], {{"constant", -1.821739918094037, 0.076787630827918674},
                                    {"District=2", 0.025868190910989571, 0.043015794805922734},
                                    {"District=3", 0.03852392710388184, 0.050511566136005159},
                                    {"District=4", 0.23420532797726706, 0.061673277229071219},
                                    {"Group=1-1.5l", 0.1613369799983991, 0.050532388981384568},
                                    {"Group=1.5-2l", 0.39281049082841213, 0.054997802870022712},
                                    {"Group=>2l", 0.56341234111551097, 0.072315336536681943},
                                    {"Age=25-29", -0.19101010632795695, 0.082856450487149652},
                                    {"Age=30-35", -0.34495065825393501, 0.081374145523078131},
                                    {"Age=>35", -0.53667070639410153, 0.069955627905249188}});
    // R's cells 1, 22, 43 and 64: fitted counts and rstandard(type = "pearson")
    const struct {
      std::size_t cell;
      const char* levels;
      double fitted, adjusted;
    } cells[] = {{0, R"({"District":"1","Group":"<1l","Age":"<25"})", 31.863584647966587,
                  1.2063044707350732},
                 {21, R"({"District":"2","Group":"1-1.5l","Age":"25-29"})", 50.43363618143389,
                  0.088342153627352926},
                 {42, R"({"District":"3","Group":"1.5-2l","Age":"30-35"})", 21.336823591924947,
                  0.60689155904017555},
                 {63, R"({"District":"4","Group":">2l","Age":">35"})", 23.936523993667798,
                  2.0058305256394249}};
    for (const auto& c : cells) {
      const nlohmann::ordered_json& cell = models[1]["fit"]["cells"][c.cell];
      EXPECT_EQ(cell["levels"].dump(), c.levels);
      expect_close(cell["fitted"], c.fitted, c.levels);
      expect_close(cell["adjusted"], c.adjusted, c.levels, kInformationTol);
    }
    const nlohmann::ordered_json& pair = doc["comparisons"][0];
    EXPECT_TRUE(pair["nested"].get<bool>());
    expect_close(pair["dG2"], 13.871258636600317, "dG2");
    EXPECT_EQ(pair["ddf"], 3);
    expect_close(pair["p"], 0.0030857336841351953, "anova P");
    // the text names the offset in its header
    args.pop_back();
    args.pop_back();
    const RunResult text = run_compare(args);
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), way.header);
  }
}

// Rows summed over Age into one cell have the sum of their exposures: R's
// glm on the table aggregated over Age, offset log(sum of Holders); the
// offsets of --offset-log combine as the log of the sum of their exponentials.
TEST(Offset, RowsSummedOverAFactorAddTheirExposures) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string logs = dir.write("logs.csv", insurance_with_logs());
  const std::vector<std::string> ways[] = {{"--data", kInsurance, "--offset", "Holders"},
                                           {"--data", logs, "--offset-log", "LogHolders"}};
  for (std::vector<std::string> args : ways) {
    SCOPED_TRACE(args[3]);
    args.insert(args.end(), {"--sum-over", "Age", "--model", "District+Group"});
    RunResult run;
    const nlohmann::ordered_json doc = compare_json(args, &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(doc["data"]["cells"], 16);
    const nlohmann::ordered_json& m = doc["models"][0];
    expect_figures(m, {7.4230268911216895, 9, 7.61232648456643, -58.335639777488694,
                       130.67127955497739, 136.07940061065585});
    expect_coefficients(m, {{"constant", -2.2402460324218145, 0.047075727708859878},
                            {"District=2", 0.013594099608981475, 0.042988971873070179},
                            {"District=3", 0.004945841466948462, 0.050350546557686712},
                            {"District=4", 0.20923143196253638, 0.061597666235258093},
                            {"Group=1-1.5l", 0.14865628553800056, 0.050466665575166741},
                            {"Group=1.5-2l", 0.38721180249868442, 0.054916244655673165},
                            {"Group=>2l", 0.54831884537647091, 0.072162143667571774}});
  }
}

// Each refusal: status 2, one line naming what and where, nothing on
// standard output; an offset of --offset-log may be any finite number.
TEST(Offset, RefusedExposuresAndOptions) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // a 2 x 2 table of rates, the exposure of line 3 given
  const auto table = [&dir](const std::string& name, const std::string& exposure) {
    return dir.write(name + ".csv",
                     "A,B,E,n\na1,b1,10,3\na1,b2," + exposure + ",5\na2,b1,12,4\na2,b2,8,6\n");
  };
  const std::string good = table("good", "20"), zero = table("zero", "0"),
                    minus = table("minus", "-2"), na = table("na", "NA"),
                    word = table("word", "ten"), huge = table("huge", "1e999");
  const std::string absent =
      dir.write("absent.csv", "A,B,E,n\na1,b1,10,3\na1,b2,20,5\na2,b1,12,4\n");
  const std::string positive = " in column E is not a positive number (--offset takes its log)";
  const std::string finite = " in column E is not a finite number (--offset-log)";
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--data", zero, "--offset", "E"}, zero + " line 3: exposure '0'" + positive},
      {{"--data", minus, "--offset", "E"}, minus + " line 3: exposure '-2'" + positive},
      {{"--data", na, "--offset", "E"}, na + " line 3: exposure 'NA'" + positive},
      {{"--data", word, "--offset", "E"}, word + " line 3: exposure 'ten'" + positive},
      {{"--data", na, "--offset-log", "E"}, na + " line 3: offset 'NA'" + finite},
      {{"--data", huge, "--offset-log", "E"}, huge + " line 3: offset '1e999'" + finite},
      {{"--data", good, "--offset", "Exposure"},
       good + " line 1: no column 'Exposure' for --offset"},
      {{"--data", good, "--offset", "n"},
       good + " line 1: --offset n: that is the count column (the last, without --count)"},
      {{"--data", good, "--offset", "E", "--offset-log", "E"},
       "--offset and --offset-log are exclusive: give the column of the exposures or the column "
       "of their logs, not both"},
      {{"--data", absent, "--offset", "E", "--absent", "zero"},
       absent + ": no row for the cell A=a2, B=b2, so no exposure (--offset E): give its row, or "
                "leave the cell out with --omit"},
      {{"--data", good, "--offset", "E", "--latent", "X:2"},
       "--offset is not taken with --latent: the fit over latent factors has no offset"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--model", "A+B"});
    const RunResult r = run_compare(args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, "tabfit-compare: " + c.line + "\n");
    EXPECT_EQ(r.out, "") << c.line;
  }
  EXPECT_EQ(run_compare({"--data", minus, "--offset-log", "E", "--model", "A+B"}).status, 0);
}

// --simulate with an offset: the same seed gives the same P values, on one
// thread or several; the tables are drawn from the fit of rates and refitted
// with the offset, so the Monte Carlo P values of the two models, which fit
// well, lie near the asymptotic ones (refits without it would put every
// simulated G2 above the observed), and the test of District's effect, P =
// 0.003 by chi-square, stays small.
TEST(Offset, SimulatedTablesOfRates) {
  std::vector<nlohmann::ordered_json> docs;
  for (const char* threads : {"1", "3"}) {
    RunResult run;
    docs.push_back(compare_json(
        {"--data", kInsurance, "--offset", "Holders", "--model", "Group+Age", "--model",
         "District+Group+Age", "--simulate", "400", "--seed", "11", "--threads", threads},
        &run));
    ASSERT_EQ(run.status, 0) << run.err;
  }
  for (int k = 0; k < 2; ++k) {
    const nlohmann::ordered_json& m = docs[0]["models"][k];
    EXPECT_EQ(m["simulated"], docs[1]["models"][k]["simulated"]);
    EXPECT_EQ(m["simulated"]["failed"], 0);
    EXPECT_NEAR(m["simulated"]["G2_p"].get<double>(), m["G2_p"].get<double>(), 0.15) << k;
  }
  const nlohmann::ordered_json& pair = docs[0]["comparisons"][0];
  EXPECT_EQ(pair["simulated_p"], docs[1]["comparisons"][0]["simulated_p"]);
  EXPECT_LT(pair["simulated_p"].get<double>(), 0.02);
}

}  // namespace
}  // namespace tabfit::testing
