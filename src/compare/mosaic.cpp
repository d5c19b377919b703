#include "compare/mosaic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "compare/figures.h"

namespace tabfit::compare {

namespace {

constexpr double kLeft = 140, kTop = 90, kWidth = 520, kHeight = 440;
constexpr double kGap = 0.02;  // each gap, as a fraction of the piece it divides

struct Place {
  double count = 0.0;
  double residual = std::nan("");
  bool omitted = false;
};

// The length of the UTF-8 sequence of a character XML allows that starts at
// s[i] (a tab, line end or printable character; no surrogate, no U+FFFE or
// U+FFFF, no overlong form), or 0.
std::size_t xml_char(const std::string& s, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
  };
  const unsigned b = at(i);
  if (b < 0x80) return b >= 0x20 || b == '\t' || b == '\n' || b == '\r' ? 1 : 0;
  const auto cont = [&](std::size_t k) { return (at(k) & 0xC0u) == 0x80u; };
  if (b >= 0xC2 && b <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    const unsigned c = at(i + 1);
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;  // overlong, surrogate
    if (b == 0xEF && c == 0xBF && at(i + 2) >= 0xBE) return 0;          // U+FFFE, U+FFFF
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const unsigned c = at(i + 1);
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

// Text for the document: the five characters XML reserves as references, and
// any byte that does not begin a character XML allows in UTF-8 (a control
// byte, a Latin-1 letter) as U+FFFD, the replacement character.
std::string escaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = xml_char(s, i);
    if (n == 0) {
      out += "&#xFFFD;";
      ++i;
      continue;
    }
    switch (s[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.append(s, i, n);
    }
    i += n;
  }
  return out;
}

std::string n(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// The class and colour of a tile by its adjusted residual.
const char* shade(double r, const char** colour) {
  if (!std::isfinite(r)) return *colour = "#bdbdbd", "nofit";
  if (r > 4) return *colour = "#2166ac", "pos4";
  if (r > 2) return *colour = "#92c5de", "pos2";
  if (r < -4) return *colour = "#b2182b", "neg4";
  if (r < -2) return *colour = "#f4a582", "neg2";
  return *colour = "#f7f7f7", "mid";
}

class Mosaic {
 public:
  Mosaic(const design::Job& d, std::map<design::Cell, Place> places)
      : d_(d), places_(std::move(places)) {}

  void draw(std::ostringstream& out) {
    design::Cell prefix;
    split(prefix, kLeft, kTop, kWidth, kHeight, out);
  }

 private:
  double total(const design::Cell& prefix) const {
    double t = 0.0;
    for (const auto& [cell, place] : places_) {
      if (std::equal(prefix.begin(), prefix.end(), cell.begin())) t += place.count;
    }
    return t;
  }

  std::string cell_name(const design::Cell& cell) const {
    std::string s;
    for (std::size_t k = 0; k < cell.size(); ++k) {
      s += (k ? "," : "") + d_.factors[k].name + "=" + d_.factors[k].levels[cell[k]];
    }
    return s;
  }

  void leaf(const design::Cell& cell, double x, double y, double w, double h,
            std::ostringstream& out) const {
    const Place& p = places_.at(cell);
    const std::string name = escaped(cell_name(cell));
    if (p.omitted || p.count <= 0.0) {
      // a line across the place the tile would have, in the direction it splits
      const bool across = cell.size() % 2 == 1;
      const double x2 = across ? x : x + w, y2 = across ? y + h : y;
      out << "<line class=\"" << (p.omitted ? "omitted" : "zero") << "\" data-cell=\"" << name
          << "\" x1=\"" << n(x) << "\" y1=\"" << n(y) << "\" x2=\"" << n(x2) << "\" y2=\"" << n(y2)
          << "\" stroke=\"#555\" stroke-width=\"1\""
          << (p.omitted ? " stroke-dasharray=\"3,2\"" : "") << "/>\n";
      return;
    }
    const char* colour = nullptr;
    const char* cls = shade(p.residual, &colour);
    out << "<rect class=\"tile " << cls << "\" data-cell=\"" << name << "\" data-count=\""
        << p.count << "\" data-residual=\"" << (std::isfinite(p.residual) ? n(p.residual) : "")
        << "\" x=\"" << n(x) << "\" y=\"" << n(y) << "\" width=\"" << n(w) << "\" height=\"" << n(h)
        << "\" fill=\"" << colour << "\" stroke=\"#333\" stroke-width=\"0.5\"><title>" << name
        << ": " << p.count
        << (std::isfinite(p.residual) ? ", adjusted residual " + n(p.residual) : "")
        << "</title></rect>\n";
  }

  // Splits the rectangle among the levels of the next factor: across for
  // factors 1, 3, ... (numbered from 1), down for 2, 4, ...
  void split(design::Cell& prefix, double x, double y, double w, double h,
             std::ostringstream& out) {
    if (prefix.size() == d_.factors.size()) return leaf(prefix, x, y, w, h, out);
    const std::size_t k = prefix.size();
    const auto& levels = d_.factors[k].levels;
    const bool across = k % 2 == 0;
    const double size = across ? w : h;
    const double gap = size * kGap;
    const double room = size - gap * static_cast<double>(levels.size() - 1);
    const double all = total(prefix);
    double at = across ? x : y;
    for (std::size_t l = 0; l < levels.size(); ++l) {
      prefix.push_back(static_cast<int>(l));
      const double part =
          all > 0.0 ? room * total(prefix) / all : room / static_cast<double>(levels.size());
      const bool first_path =
          std::all_of(prefix.begin(), prefix.end() - 1, [](int v) { return v == 0; });
      if (first_path && k < 4) label(k, l, at + part / 2, out);
      if (across) {
        split(prefix, at, y, part, h, out);
      } else {
        split(prefix, x, at, w, part, out);
      }
      prefix.pop_back();
      at += part + gap;
    }
  }

  // A level name of factor k at position p along its axis: factors 1 to 4
  // on the top, left, bottom and right.
  void label(std::size_t k, std::size_t l, double p, std::ostringstream& out) const {
    const std::string text = escaped(d_.factors[k].levels[l]);
    double x = p, y = p;
    const char* anchor = "middle";
    switch (k) {
      case 0:
        y = kTop - 8;
        break;
      case 1:
        x = kLeft - 8;
        anchor = "end";
        break;
      case 2:
        y = kTop + kHeight + 18;
        break;
      default:
        x = kLeft + kWidth + 8;
        anchor = "start";
        break;
    }
    out << "<text class=\"level\" data-factor=\"" << escaped(d_.factors[k].name) << "\" x=\""
        << n(x) << "\" y=\"" << n(y + (k % 2 == 1 ? 4 : 0)) << "\" text-anchor=\"" << anchor
        << "\">" << text << "</text>\n";
  }

  const design::Job& d_;
  std::map<design::Cell, Place> places_;
};

void axis_names(const design::Job& d, std::ostringstream& out) {
  const double pos[4][2] = {{kLeft + kWidth / 2, kTop - 30},
                            {kLeft - 90, kTop + kHeight / 2},
                            {kLeft + kWidth / 2, kTop + kHeight + 42},
                            {kLeft + kWidth + 60, kTop + kHeight / 2}};
  for (std::size_t k = 0; k < d.factors.size() && k < 4; ++k) {
    out << "<text class=\"factor\" x=\"" << n(pos[k][0]) << "\" y=\"" << n(pos[k][1])
        << "\" text-anchor=\"middle\" font-weight=\"bold\""
        << (k % 2 == 1 ? " transform=\"rotate(-90 " + n(pos[k][0]) + " " + n(pos[k][1]) + ")\""
                       : "")
        << ">" << escaped(d.factors[k].name) << "</text>\n";
  }
}

void legend(std::ostringstream& out) {
  const struct {
    const char* colour;
    const char* text;
  } rows[] = {{"#2166ac", "r &gt; 4"},      {"#92c5de", "2 &lt; r &#8804; 4"},
              {"#f7f7f7", "|r| &#8804; 2"}, {"#f4a582", "-4 &#8804; r &lt; -2"},
              {"#b2182b", "r &lt; -4"},     {"#bdbdbd", "fitted as zero"}};
  const double x = kLeft + kWidth + 110, y0 = kTop;
  out << "<g class=\"legend\">\n<text x=\"" << n(x) << "\" y=\"" << n(y0 - 10)
      << "\" font-weight=\"bold\">adjusted residual r</text>\n";
  double y = y0;
  for (const auto& r : rows) {
    out << "<rect x=\"" << n(x) << "\" y=\"" << n(y) << "\" width=\"16\" height=\"16\" fill=\""
        << r.colour << "\" stroke=\"#333\" stroke-width=\"0.5\"/><text x=\"" << n(x + 24)
        << "\" y=\"" << n(y + 12) << "\">" << r.text << "</text>\n";
    y += 24;
  }
  out << "<line x1=\"" << n(x) << "\" y1=\"" << n(y + 8) << "\" x2=\"" << n(x + 16) << "\" y2=\""
      << n(y + 8) << "\" stroke=\"#555\"/><text x=\"" << n(x + 24) << "\" y=\"" << n(y + 12)
      << "\">zero count</text>\n";
  y += 24;
  out << "<line x1=\"" << n(x) << "\" y1=\"" << n(y + 8) << "\" x2=\"" << n(x + 16) << "\" y2=\""
      << n(y + 8) << "\" stroke=\"#555\" stroke-dasharray=\"3,2\"/><text x=\"" << n(x + 24)
      << "\" y=\"" << n(y + 12) << "\">cell left out</text>\n</g>\n";
}

}  // namespace

std::string mosaic_svg(const Model& m) {
  const design::Job& d = m.design;
  std::map<design::Cell, Place> places;
  const std::vector<CellFigures> figures = cell_figures(m);
  for (std::size_t i = 0; i < d.cells.kept.size(); ++i) {
    Place p;
    p.count = d.counts[i];
    if (m.fitted()) p.residual = figures[i].adjusted;
    places[d.cells.kept[i]] = p;
  }
  for (const design::Cell& c : d.cells.omitted) places[c].omitted = true;

  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"600\" "
         "viewBox=\"0 0 900 600\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<title>" << escaped(d.data_path) << ": observed counts, shaded by the adjusted "
      << "residuals of " << escaped(d.formula) << "</title>\n"
      << "<rect width=\"900\" height=\"600\" fill=\"white\"/>\n"
      << "<text x=\"20\" y=\"24\" font-size=\"14\">" << escaped(d.data_path) << ": "
      << escaped(d.formula) << "</text>\n";
  axis_names(d, out);
  Mosaic(d, std::move(places)).draw(out);
  legend(out);
  out << "</svg>\n";
  return out.str();
}

}  // namespace tabfit::compare
