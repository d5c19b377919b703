#include "design/formula.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "design/element.h"
#include "design/error.h"
#include "design/limits.h"

namespace tabfit::design {

namespace {

bool is_operator(char ch) {
  return ch == '+' || ch == '-' || ch == '*' || ch == ':' || ch == '^' || ch == '(' || ch == ')' ||
         ch == '~' || ch == ',';
}

// The work the formula may take: terms kept, pairs of terms joined, and the
// depth of parentheses. Past them the formula is refused before its
// expansion has taken noticeable time or stack.
constexpr std::size_t kMaxTerms = 1000;
constexpr long kMaxJoins = 200000;
constexpr int kMaxDepth = 100;

// A term's factors in increasing order: the key that finds it again.
Term key_of(const Term& t) {
  Term k = t;
  std::sort(k.begin(), k.end());
  return k;
}

// Terms each once, in order of appearance, found again by their sorted factors.
class TermList {
 public:
  // false when the term would be one too many.
  bool add(const Term& t) {
    if (!seen_.insert(key_of(t)).second) return true;
    if (terms_.size() == kMaxTerms) return false;
    terms_.push_back(t);
    return true;
  }
  // Removes the term, if it is there.
  void remove(const Term& t) {
    if (seen_.erase(key_of(t)) == 0) return;
    const Term k = key_of(t);
    terms_.erase(
        std::find_if(terms_.begin(), terms_.end(), [&k](const Term& u) { return key_of(u) == k; }));
  }
  const std::vector<Term>& terms() const { return terms_; }

 private:
  std::vector<Term> terms_;
  std::set<Term> seen_;
};

Term join(const Term& a, const Term& b) {
  Term t = a;
  for (int f : b) {
    if (std::find(t.begin(), t.end(), f) == t.end()) t.push_back(f);
  }
  return t;
}

// "--model '...': " for a message, a long formula cut to its first 60 bytes.
std::string model_where(const std::string& text) {
  constexpr std::size_t kShown = 60;
  return "--model '" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "': ";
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
    throw DesignError{where() + what + " at character " + std::to_string(pos_ + 1)};
  }

 private:
  std::string where() const { return model_where(text_); }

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

  void add(TermList& list, const Term& t) const {
    if (!list.add(t)) too_large();
  }

  // a and b joined, counted against the budget of joins.
  Term joined(const Term& a, const Term& b) {
    if (++joins_ > kMaxJoins) too_large();
    return join(a, b);
  }

  [[noreturn]] void too_large() const {
    throw DesignError{where() + "the formula expands to more than " + std::to_string(kMaxTerms) +
                      " terms; tabfit takes at most " + std::to_string(kMaxParameters) +
                      " parameters"};
  }

  // Terms joined by '+', and removed by '-' from those before.
  std::vector<Term> sum() {
    TermList terms;
    bool minus = false;
    do {
      for (const Term& t : product()) {
        if (minus) {
          terms.remove(t);
        } else {
          add(terms, t);
        }
      }
      minus = take('-');
    } while (minus || take('+'));
    return terms.terms();
  }

  std::vector<Term> product() {
    std::vector<Term> terms = interaction();
    while (take('*')) {
      const std::vector<Term> right = interaction();
      TermList all;
      for (const Term& t : terms) add(all, t);
      for (const Term& t : right) add(all, t);
      for (const Term& a : terms) {
        for (const Term& b : right) add(all, joined(a, b));
      }
      terms = all.terms();
    }
    return terms;
  }

  std::vector<Term> interaction() {
    std::vector<Term> terms = power();
    while (take(':')) {
      const std::vector<Term> right = power();
      TermList all;
      for (const Term& a : terms) {
        for (const Term& b : right) add(all, joined(a, b));
      }
      terms = all.terms();
    }
    return terms;
  }

  // A primary raised to a whole power: the products of up to that many of its
  // terms. The products stop growing once they hold every factor of the
  // primary, so a large power costs no more than that.
  std::vector<Term> power() {
    const std::vector<Term> base = primary();
    if (!take('^')) return base;
    skip_blanks();
    const std::size_t start = pos_;
    long n = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      n = std::min(10L * n + (text_[pos_] - '0'), 1000000L);
      ++pos_;
    }
    if (pos_ == start || n < 1) {
      pos_ = start;
      fail("a whole number from 1 expected after '^'");
    }
    std::vector<Term> terms = base;
    for (long k = 1; k < n; ++k) {
      TermList all;
      for (const Term& t : terms) add(all, t);
      for (const Term& a : terms) {
        for (const Term& b : base) add(all, joined(a, b));
      }
      if (all.terms().size() == terms.size()) break;
      terms = all.terms();
    }
    return terms;
  }

  std::vector<Term> primary() {
    skip_blanks();
    if (pos_ >= text_.size()) fail("a factor name is missing");
    if (take('(')) {
      if (++depth_ > kMaxDepth) {
        --pos_;
        fail("parentheses nested more than " + std::to_string(kMaxDepth) + " deep");
      }
      std::vector<Term> terms = sum();
      if (!take(')')) fail("')' expected");
      --depth_;
      return terms;
    }
    const std::size_t start = pos_;
    const std::string name = word();
    if (name.empty()) fail("a factor name is missing");
    if (pos_ < text_.size() && text_[pos_] == '(' && is_function(name)) return {{function(name)}};
    if (name == ".") return every_factor();
    return {Term{factor(name, start)}};
  }

  std::string word() {
    skip_blanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_operator(text_[pos_]) &&
           !std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  int factor(const std::string& name, std::size_t start) {
    const int f = find_factor(factors_, name);
    if (f < 0) {
      pos_ = start;
      fail("no factor '" + name + "' (the factors are " + factor_list(factors_) + ")");
    }
    return f;
  }

  // '.': the main effects of the factors the data show.
  std::vector<Term> every_factor() {
    std::vector<Term> terms;
    for (int f = 0; f < static_cast<int>(factors_.size()); ++f) {
      if (!factors_[f].unseen) terms.push_back(Term{f});
    }
    return terms;
  }

  static bool is_function(const std::string& name) {
    return name == "lin" || name == "symm" || name == "diag" || name == "same";
  }

  // lin(F), symm(A,B), diag(A,B), same(A,B): one part of a term. Its
  // arguments are factor names alone, so nothing nests.
  int function(const std::string& name) {
    const std::size_t at = pos_ - name.size();
    take('(');
    std::vector<int> args;
    do {
      const std::size_t start = pos_;
      const std::string arg = word();
      if (arg.empty()) fail(name + "() takes factor names");
      args.push_back(factor(arg, start));
    } while (take(','));
    if (!take(')')) fail("')' expected after the factors of " + name + "()");
    const std::size_t wanted = name == "lin" ? 1 : 2;
    if (args.size() != wanted) {
      pos_ = at;
      fail(name + "() takes " + (wanted == 1 ? "one factor" : "two factors"));
    }
    if (name == "lin") return encode_element(Element{Kind::lin, args[0], 0});
    const Factor& a = factors_[args[0]];
    const Factor& b = factors_[args[1]];
    bool same = args[0] != args[1] && a.levels.size() == b.levels.size();
    for (const std::string& l : a.levels) same = same && b.level(l) >= 0;
    if (!same) {
      pos_ = at;
      fail(name + "(" + a.name + "," + b.name + ") needs two factors with the same levels");
    }
    const Kind kind = name == "symm" ? Kind::symm : name == "diag" ? Kind::diag : Kind::same;
    return encode_element(Element{kind, args[0], args[1]});
  }

  const std::string& text_;
  const std::vector<Factor>& factors_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  long joins_ = 0;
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
      throw DesignError{model_where(formula) + "a term of more than 15 factors"};
    }
  }
  std::stable_sort(terms.begin(), terms.end(),
                   [](const Term& a, const Term& b) { return a.size() < b.size(); });
  return terms;
}

std::string term_name(const Term& term, const std::vector<Factor>& factors) {
  if (term.empty()) return "mean";
  std::string s;
  for (int code : term) s += (s.empty() ? "" : ":") + element_name(decode_element(code), factors);
  return s;
}

std::vector<std::string> hierarchy_gaps(const std::vector<Term>& terms,
                                        const std::vector<Factor>& factors) {
  // lin(F) counts as present where F is: F's columns span its scores
  std::set<Term> present;
  const auto widened = [](Term t) {
    for (int& code : t) code = widened_element(code);
    return key_of(t);
  };
  for (const Term& t : terms) present.insert(key_of(t));
  const auto covered = [&](const Term& sub) {
    return present.count(key_of(sub)) == 1 || present.count(widened(sub)) == 1;
  };
  // A term lacks some term below it exactly when it lacks one of a factor
  // fewer, or one of those does: only the terms found so are spelt out, by
  // every proper subset, and at most kMaxGapsShown of them.
  constexpr std::size_t kMaxGapsShown = 3;
  std::vector<std::string> gaps;
  std::size_t more = 0;
  for (const Term& t : terms) {
    bool whole = true;
    for (std::size_t k = 0; k < t.size() && whole && t.size() > 1; ++k) {
      Term sub = t;
      sub.erase(sub.begin() + static_cast<long>(k));
      whole = covered(sub);
    }
    if (whole) continue;
    if (gaps.size() == kMaxGapsShown) {
      ++more;
      continue;
    }
    // every proper subset of t with at least one factor, by bit mask
    constexpr std::size_t kMaxNamed = 20;
    std::vector<std::string> missing;
    std::size_t unnamed = 0;
    const unsigned full = (1u << t.size()) - 1;
    for (unsigned mask = 1; mask < full; ++mask) {
      Term sub;
      for (std::size_t k = 0; k < t.size(); ++k) {
        if (mask & (1u << k)) sub.push_back(t[k]);
      }
      if (covered(sub)) continue;
      if (missing.size() < kMaxNamed) {
        missing.push_back(term_name(sub, factors));
      } else {
        ++unnamed;
      }
    }
    if (unnamed > 0) missing.push_back(std::to_string(unnamed) + " more");
    std::string msg = term_name(t, factors) + " without ";
    for (std::size_t k = 0; k < missing.size(); ++k) {
      msg += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    }
    gaps.push_back(msg);
  }
  if (more > 0) gaps.push_back("and " + std::to_string(more) + " more terms lack terms below them");
  return gaps;
}

}  // namespace tabfit::design
