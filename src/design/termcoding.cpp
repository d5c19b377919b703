#include "design/termcoding.h"

#include <algorithm>

namespace tabfit::design {

namespace {

// Whether a part lies in term t: t has it, or has what it stands for.
bool lies_in(int code, const Term& t) {
  const auto has = [&t](int c) { return std::find(t.begin(), t.end(), c) != t.end(); };
  if (has(code)) return true;
  const Element e = decode_element(code);
  switch (e.kind) {
    case Kind::factor:
      return false;
    case Kind::lin:
    case Kind::level:
      return has(e.f);
    case Kind::symm:
    case Kind::diag:
    case Kind::same:
      return has(e.f) && has(e.g);
  }
  return false;
}

// Whether the parts of sub all lie in one of the first `before` terms; the
// constant (no parts) always does.
bool covered(const Term& sub, const std::vector<Term>& terms, std::size_t before) {
  if (sub.empty()) return true;
  for (std::size_t k = 0; k < before; ++k) {
    bool all = true;
    for (int code : sub) all = all && lies_in(code, terms[k]);
    if (all) return true;
  }
  return false;
}

Term with(Term t, int code) {
  t.push_back(code);
  return t;
}

}  // namespace

std::vector<std::vector<Mode>> part_modes(const std::vector<Term>& terms) {
  std::vector<std::vector<Mode>> modes;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const Term& term = terms[k];
    std::vector<Mode> m;
    for (std::size_t j = 0; j < term.size(); ++j) {
      Term rest = term;
      rest.erase(rest.begin() + static_cast<long>(j));
      const Element e = decode_element(term[j]);
      Mode mode = covered(rest, terms, k) ? Mode::contrasts : Mode::indicators;
      if (e.kind == Kind::symm && mode == Mode::contrasts) {
        const int same = encode_element(Element{Kind::same, e.f, e.g});
        const bool margins =
            covered(with(rest, same), terms, k) ||
            (covered(with(rest, e.f), terms, k) && covered(with(rest, e.g), terms, k));
        if (!margins) mode = Mode::pairs;
      }
      m.push_back(mode);
    }
    modes.push_back(m);
  }
  return modes;
}

}  // namespace tabfit::design
