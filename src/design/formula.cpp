#include "design/formula.h"

#include <algorithm>
#include <cctype>

#include "design/error.h"

namespace tabfit::design {

namespace {

bool is_operator(char ch) {
  return ch == '+' || ch == '*' || ch == ':' || ch == '(' || ch == ')' || ch == '~';
}

bool same_factors(const Term& a, const Term& b) {
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(),
                     [&](int f) { return std::find(b.begin(), b.end(), f) != b.end(); });
}

void add_term(std::vector<Term>& terms, const Term& t) {
  for (const Term& u : terms) {
    if (same_factors(u, t)) return;
  }
  terms.push_back(t);
}

Term join(const Term& a, const Term& b) {
  Term t = a;
  for (int f : b) {
    if (std::find(t.begin(), t.end(), f) == t.end()) t.push_back(f);
  }
  return t;
}

// Recursive descent over the text; each rule gives the list of terms of its
// part of the formula.
class Parser {
 public:
  Parser(const std::string& text, const std::vector<Factor>& factors)
      : text_(text), factors_(factors) {}

  std::vector<Term> formula() {
    std::vector<Term> terms = sum();
    skip_blanks();
    if (pos_ < text_.size()) fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return terms;
  }

  // A name at the start, followed by '~': the left-hand side, or empty.
  std::string left_side() {
    const std::size_t tilde = text_.find('~');
    if (tilde == std::string::npos) return "";
    std::string lhs = trim(text_.substr(0, tilde));
    pos_ = tilde + 1;
    return lhs.empty() ? "~" : lhs;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw DesignError{"--model '" + text_ + "': " + what + " at character " +
                      std::to_string(pos_ + 1)};
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

  bool take(char op) {
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == op) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::vector<Term> sum() {
    std::vector<Term> terms;
    do {
      for (const Term& t : product()) add_term(terms, t);
    } while (take('+'));
    return terms;
  }

  std::vector<Term> product() {
    std::vector<Term> terms = interaction();
    while (take('*')) {
      const std::vector<Term> right = interaction();
      std::vector<Term> all = terms;
      for (const Term& t : right) add_term(all, t);
      for (const Term& a : terms) {
        for (const Term& b : right) add_term(all, join(a, b));
      }
      terms = all;
    }
    return terms;
  }

  std::vector<Term> interaction() {
    std::vector<Term> terms = primary();
    while (take(':')) {
      const std::vector<Term> right = primary();
      std::vector<Term> all;
      for (const Term& a : terms) {
        for (const Term& b : right) add_term(all, join(a, b));
      }
      terms = all;
    }
    return terms;
  }

  std::vector<Term> primary() {
    skip_blanks();
    if (pos_ >= text_.size()) fail("a factor name is missing");
    if (take('(')) {
      std::vector<Term> terms = sum();
      if (!take(')')) fail("')' expected");
      return terms;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_operator(text_[pos_]) &&
           !std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      ++pos_;
    }
    if (pos_ == start) fail("a factor name is missing");
    const std::string name = text_.substr(start, pos_ - start);
    const int f = find_factor(factors_, name);
    if (f < 0) {
      pos_ = start;
      fail("no factor '" + name + "' (the factors are " + factor_list(factors_) + ")");
    }
    return {Term{f}};
  }

  const std::string& text_;
  const std::vector<Factor>& factors_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<Term> parse_formula(const std::string& formula, const std::vector<Factor>& factors,
                                const std::string& count_name) {
  Parser parser(formula, factors);
  const std::string lhs = parser.left_side();
  if (!lhs.empty() && (count_name.empty() || lhs != count_name)) {
    parser.fail(count_name.empty() ? "a left-hand side needs --data"
                                   : "the left-hand side must be the count column " + count_name);
  }
  std::vector<Term> terms = parser.formula();
  for (const Term& t : terms) {
    if (t.size() > 15) {
      throw DesignError{"--model '" + formula + "': a term of more than 15 factors"};
    }
  }
  std::stable_sort(terms.begin(), terms.end(),
                   [](const Term& a, const Term& b) { return a.size() < b.size(); });
  return terms;
}

std::string term_name(const Term& term, const std::vector<Factor>& factors) {
  if (term.empty()) return "mean";
  std::string s;
  for (int f : term) s += (s.empty() ? "" : ":") + factors[f].name;
  return s;
}

std::vector<std::string> hierarchy_gaps(const std::vector<Term>& terms,
                                        const std::vector<Factor>& factors) {
  std::vector<std::string> gaps;
  for (const Term& t : terms) {
    // every proper subset of t with at least one factor, by bit mask
    std::vector<std::string> missing;
    const unsigned full = (1u << t.size()) - 1;
    for (unsigned mask = 1; mask < full; ++mask) {
      Term sub;
      for (std::size_t k = 0; k < t.size(); ++k) {
        if (mask & (1u << k)) sub.push_back(t[k]);
      }
      const bool present = std::any_of(terms.begin(), terms.end(),
                                       [&](const Term& u) { return same_factors(u, sub); });
      if (!present) missing.push_back(term_name(sub, factors));
    }
    if (missing.empty()) continue;
    std::string msg = term_name(t, factors) + " without ";
    for (std::size_t k = 0; k < missing.size(); ++k) {
      msg += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    }
    gaps.push_back(msg);
  }
  return gaps;
}

}  // namespace tabfit::design
