#include "design/labels.h"

#include <set>

#include "design/element.h"
#include "design/limits.h"

namespace tabfit::design {

namespace {

constexpr std::size_t kLength = kWordLength;

// A name as it may stand in a label: no blanks or control characters.
std::string packed(const std::string& name) {
  std::string s;
  for (unsigned char ch : name) {
    if (ch > ' ' && ch != 127) s += static_cast<char>(ch);
  }
  return s;
}

struct Parts {
  std::vector<std::string> first, level;
  std::string full;
};

Parts parts(const Column& column, const std::vector<Factor>& factors) {
  Parts p;
  for (std::size_t k = 0; k < column.term.size(); ++k) {
    const LabelPart part = element_label(decode_element(column.term[k]), column.levels[k], factors);
    p.first.push_back(prefix(packed(part.first), 1));
    p.level.push_back(packed(part.rest));
    p.full += (k ? ":" : "") + packed(part.first) + p.level.back();
  }
  return p;
}

std::string shortened(const Parts& p, const std::string& sep, std::size_t m) {
  std::string s;
  for (std::size_t k = 0; k < p.first.size(); ++k) {
    s += (k ? sep : "") + p.first[k] + prefix(p.level[k], m);
  }
  return s;
}

// The number of level characters that every shortened label of the term's
// columns can keep, 0 if not even one.
std::size_t level_characters(const std::vector<const Parts*>& term, const std::string& sep) {
  std::size_t m = kLength;
  for (const Parts* p : term) {
    while (m > 0 && shortened(*p, sep, m).size() > kLength) --m;
  }
  return m;
}

}  // namespace

std::string prefix(const std::string& text, std::size_t n) {
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::vector<std::string> column_labels(const std::vector<Column>& columns,
                                       const std::vector<Factor>& factors) {
  std::vector<Parts> all;
  for (const Column& c : columns) all.push_back(parts(c, factors));
  std::vector<std::string> labels(columns.size());
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (columns[j].term.empty()) {
      labels[j] = "mean";
    } else if (all[j].full.size() <= kLength) {
      labels[j] = all[j].full;
    } else {
      // the same shortening for every long label of the term
      std::vector<const Parts*> term;
      for (std::size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].term == columns[j].term && all[k].full.size() > kLength) {
          term.push_back(&all[k]);
        }
      }
      for (const std::string sep : {":", ""}) {
        const std::size_t m = level_characters(term, sep);
        if (m > 0) {
          labels[j] = shortened(all[j], sep, m);
          break;
        }
      }
    }
  }
  // A lone ':' on a label line tells tabfit that another line follows: such a
  // label is numbered like an empty one.
  auto clashes = [&labels](std::size_t j) {
    if (labels[j].empty() || labels[j] == ":") return true;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      if (k != j && labels[k] == labels[j]) return true;
    }
    return false;
  };
  std::vector<bool> numbered(labels.size());
  for (std::size_t j = 0; j < labels.size(); ++j) numbered[j] = clashes(j);
  for (std::size_t j = 0; j < labels.size(); ++j) {
    if (!numbered[j]) continue;
    const std::string number = "#" + std::to_string(j + 1);
    labels[j] = prefix(labels[j], kLength - number.size()) + number;
  }
  bool again = false;
  for (std::size_t j = 0; j < labels.size(); ++j) again = again || clashes(j);
  if (again) {
    for (std::size_t j = 0; j < labels.size(); ++j) {
      if (numbered[j] || clashes(j)) labels[j] = "#" + std::to_string(j + 1);
    }
  }
  return labels;
}

}  // namespace tabfit::design
