// The printed figures of a report, found by key, and the precision each was
// printed at: for the tests that compare a report with figures computed
// elsewhere (the examples' independent fits, the JSON document of the run).
#ifndef TABFIT_TESTS_SUPPORT_REPORT_FIGURES_H
#define TABFIT_TESTS_SUPPORT_REPORT_FIGURES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tabfit::testing {

inline std::vector<std::string> split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  std::string t;
  while (in >> t) w.push_back(t);
  return w;
}

inline bool contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// The cell or parameter number of a row "[ 3] ..." or " [12] ...", and the
// words after the closing bracket; false for any other line.
inline bool bracket_row(const std::string& line, int& cell, std::vector<std::string>& rest) {
  const std::size_t open = line.find('[');
  const std::size_t close = line.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  if (line.find_first_not_of(' ') != open) return false;
  char* end = nullptr;
  const std::string inside = line.substr(open + 1, close - open - 1);
  cell = static_cast<int>(std::strtol(inside.c_str(), &end, 10));
  if (end == inside.c_str()) return false;
  rest = split(line.substr(close + 1));
  return true;
}

// Every printed figure of a report, as its printed text, under a key:
//   total, rank, gibbs, gibbs_p, pearson, pearson_p, ft, ft_p, df,
//   observed I observed|fitted|deviate, full I, param K est|se|exp|lower|upper,
//   cov K L, collapsed I, or, prop, boot pct 1%..99%,
//   boot I mean|se|lower|upper, boot logor ..., boot or ..., boot prop ...,
//   boot samples.
inline std::map<std::string, std::string> read_report(const std::string& report) {
  std::map<std::string, std::string> fig;
  enum { none, observed, full, params, cov, collapsed, pct, bootcells } section = none;
  bool boot = false;  // past the bootstrap heading
  std::vector<int> cov_columns;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> w = split(line);
    int n = 0;
    std::vector<std::string> rest;
    if (contains(line, "Total of cell counts    =")) {
      fig["total"] = w.back();
    } else if (contains(line, "Rank of design matrix   =")) {
      fig["rank"] = w.back();
    } else if (contains(line, "Chi-square =") && contains(line, " P=") && w.size() >= 4) {
      const std::string key = w[0] == "Gibbs" ? "gibbs" : w[0] == "Pearson" ? "pearson" : "ft";
      fig[key] = w[3];
      fig[key + "_p"] = split(line.substr(line.find(" P=") + 3)).at(0);
    } else if (w.size() == 3 && w[0] == "df" && w[1] == "=") {
      fig["df"] = w[2];
    } else if (contains(line, "Observed Table ---")) {
      section = observed;
    } else if (contains(line, "Full Table ---- ")) {
      section = full;
    } else if (contains(line, "Full Table -------")) {
      section = params;  // the parameter block's heading
    } else if (contains(line, "Covariance matrix for estimators")) {
      section = cov;
    } else if (contains(line, "Collapsed table ---")) {
      section = collapsed;
    } else if (contains(line, "Bootstrap percentiles for LR chi-square")) {
      section = pct;
      boot = true;
    } else if (contains(line, "Bootstrap mean    S.E.")) {
      section = bootcells;
    } else if (contains(line, "No. of bootstrap samples=")) {
      fig["boot samples"] = w.back();
    } else if (section == pct && w.size() == 7 && w[0] != "1%") {
      const char* levels[] = {"1%", "2.5%", "5%", "50%", "95%", "97.5%", "99%"};
      for (int k = 0; k < 7; ++k) fig[std::string("boot pct ") + levels[k]] = w[k];
    } else if (!w.empty() && w[0] == "logOR" && w.size() == 5) {
      fig["boot logor mean"] = w[1];
      fig["boot logor se"] = w[2];
      fig["boot logor lower"] = w[3];
      fig["boot logor upper"] = w[4];
    } else if (!w.empty() && w[0] == "OR") {
      if (boot && w.size() == 4) {
        fig["boot or"] = w[1];
        fig["boot or lower"] = w[2];
        fig["boot or upper"] = w[3];
      } else if (w.size() == 2) {
        fig["or"] = w[1];
      }
    } else if (w.size() >= 2 && w[0].find_first_not_of('-') == std::string::npos &&
               w[0].size() >= 9 && w[0].size() <= 11) {
      // the bar of a proportion: "---------  .445", in the bootstrap with
      // its standard error and limits
      if (boot && w.size() == 5) {
        fig["boot prop mean"] = w[1];
        fig["boot prop se"] = w[2];
        fig["boot prop lower"] = w[3];
        fig["boot prop upper"] = w[4];
      } else if (!boot) {
        fig["prop"] = w[1];
      }
    } else if (section == cov && line.find_first_not_of(' ') != 0 && contains(line, "[")) {
      cov_columns.clear();  // a block's column heading
      for (std::size_t p = line.find('['); p != std::string::npos; p = line.find('[', p + 1)) {
        cov_columns.push_back(std::atoi(line.c_str() + p + 1));
      }
    } else if (bracket_row(line, n, rest)) {
      const std::string i = std::to_string(n);
      if (section == observed && rest.size() == 3) {
        fig["observed " + i + " observed"] = rest[0];
        fig["observed " + i + " fitted"] = rest[1];
        fig["observed " + i + " deviate"] = rest[2];
      } else if (section == full && rest.size() == 1) {
        fig["full " + i] = rest[0];
      } else if (section == params && rest.size() >= 5) {
        const char* what[] = {"est", "se", "exp", "lower", "upper"};
        for (int k = 0; k < 5; ++k) fig["param " + i + " " + what[k]] = rest[k];
      } else if (section == cov) {
        for (std::size_t k = 0; k < rest.size() && k < cov_columns.size(); ++k) {
          fig["cov " + i + " " + std::to_string(cov_columns[k])] = rest[k];
        }
      } else if (section == collapsed && rest.size() == 1) {
        fig["collapsed " + i] = rest[0];
      } else if (section == bootcells && rest.size() == 4) {
        fig["boot " + i + " mean"] = rest[0];
        fig["boot " + i + " se"] = rest[1];
        fig["boot " + i + " lower"] = rest[2];
        fig["boot " + i + " upper"] = rest[3];
      }
    }
  }
  return fig;
}

// Half a unit of the last digit of a printed number: ".445" 0.0005,
// "1198.00" 0.005, ".3030E-01" 0.000005, "4526" 0.5.
inline double half_unit(const std::string& printed) {
  const std::size_t e = printed.find_first_of("EeDd");
  const std::string mantissa = printed.substr(0, e);
  const int exponent = e == std::string::npos ? 0 : std::atoi(printed.c_str() + e + 1);
  const std::size_t point = mantissa.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

inline double number(const std::string& printed) {
  std::string s = printed;
  std::replace(s.begin(), s.end(), 'D', 'E');
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace tabfit::testing

#endif
