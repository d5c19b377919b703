#include "compare/mosaic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "compare/figures.h"

namespace tabfit::compare {

namespace {

constexpr double kWidth = 520, kHeight = 440;  // the tiles' rectangle
constexpr double kGap = 0.02;                  // each gap, as a fraction of the piece it divides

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

// What the model made of a cell with a count.
enum class Fit {
  residual,  // an adjusted residual
  exact,     // fitted exactly: leverage 1, no adjusted residual
  zero,      // fitted as zero (or not fitted at all): no residual
};

struct Shade {
  const char* cls;
  const char* colour;
  bool dark;  // text on it is white
};

// The class and colour of a tile by its adjusted residual. The two greys are
// far apart in lightness, and both from the near-white of |r| <= 2, so that
// they stay apart on a printout in black and white.
Shade shade(Fit fit, double r) {
  if (fit == Fit::exact) return {"exact", "#737373", true};
  if (fit == Fit::zero || !std::isfinite(r)) return {"nofit", "#c8c8c8", false};
  if (r > 4) return {"pos4", "#2166ac", true};
  if (r > 2) return {"pos2", "#92c5de", false};
  if (r < -4) return {"neg4", "#b2182b", true};
  if (r < -2) return {"neg2", "#f4a582", false};
  return {"mid", "#f7f7f7", false};
}

struct Place {
  double count = 0.0;
  double residual = std::nan("");
  Fit fit = Fit::zero;
  bool omitted = false;
};

// Text sizes. A label's width is estimated as kAdvance font sizes a
// character: sans-serif letters and digits run from about 0.5 to 0.7 of the
// size (capitals wider), so the estimate is on the wide side of a word's.
constexpr double kLevelSize = 11, kValueSize = 10, kNameSize = 12;
constexpr double kAdvance = 0.62;
constexpr double kPad = 3;         // kept clear around a value in its tile
constexpr double kLabelPad = 1.5;  // kept clear at each end of a label's extent
constexpr double kMaxDepth = 90;   // the longest a label may run out from the plot
constexpr std::size_t kKeep = 3;   // fewest characters an abbreviation keeps flat
constexpr double kBandGap = 4;     // between the plot (or the band inside) and labels
constexpr double kNameBand = 20;   // a factor's name beyond its labels

// The characters of s, each as its bytes (a byte XML does not allow is a
// character of its own: it is written as one U+FFFD).
std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t k = std::max<std::size_t>(xml_char(s, i), 1);
    out.push_back(s.substr(i, k));
    i += k;
  }
  return out;
}

double text_width(std::size_t chars, double size) {
  return static_cast<double>(chars) * kAdvance * size;
}

// s cut to its first k characters and a full stop, no space before it.
std::string abbreviated(const std::vector<std::string>& chars, std::size_t k) {
  std::string out;
  for (std::size_t i = 0; i < k && i < chars.size(); ++i) out += chars[i];
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + ".";
}

// The most characters of a name whose abbreviation fits in room; 0 if none.
std::size_t fitting(std::size_t chars, double room, double size) {
  std::size_t k = chars;
  while (k > 0 && text_width(k + 1, size) > room) --k;
  return k;
}

// A level's name as written beside the extent of its tiles along the side
// of the plot: flat or turned a quarter (reading upwards), whole or cut.
struct Label {
  std::size_t factor, level;
  double at, extent;  // along the side, from the plot's corner
  std::string text;   // empty: no label fits
  bool turned = false;
  double depth = 0;  // how far it runs out from the plot
};

// Decides how a level's name is written in an extent of its side, kLabelPad
// kept clear at each end. Along the top and bottom: flat when the whole name
// fits the extent; else flat and abbreviated when that keeps kKeep
// characters; else turned, when the extent holds the text's height (whole,
// or cut to kMaxDepth); else none. Along the left and right sides a name is
// flat, one line high, and needs the extent to hold that line; it is cut to
// kMaxDepth. Labels of one factor thus stay within their own extents, which
// do not overlap.
void fit_label(Label& label, const std::string& name, bool along_x) {
  const std::vector<std::string> chars = characters(name);
  const std::size_t count = chars.size();
  const double room = label.extent - 2 * kLabelPad;
  const auto whole_or_cut = [&](double most) {
    if (text_width(count, kLevelSize) <= most) return name;
    const std::size_t k = fitting(count, most, kLevelSize);
    return k > 0 ? abbreviated(chars, k) : std::string();
  };
  label.text.clear();
  label.turned = false;
  label.depth = 0;
  if (!along_x) {
    if (room < kLevelSize) return;  // not a line's height
    label.text = whole_or_cut(kMaxDepth);
  } else if (text_width(count, kLevelSize) <= room) {
    label.text = name;
  } else if (const std::size_t k = fitting(count, room, kLevelSize); k >= kKeep) {
    label.text = abbreviated(chars, k);
  } else if (room >= kLevelSize) {
    label.text = whole_or_cut(kMaxDepth);
    label.turned = !label.text.empty();
  }
  if (label.text.empty()) return;
  const double length = text_width(characters(label.text).size(), kLevelSize);
  label.depth = along_x && !label.turned ? kLevelSize : length;
}

struct Tile {
  design::Cell cell;
  double x, y, w, h;  // from the plot's corner
};

// Sides of the plot: factor k's labels are on side k % 4, the factors of one
// side in rings outwards (k = 0 nearest the top, then 4, 8, ...).
enum Side { top = 0, left = 1, bottom = 2, right = 3 };

class Mosaic {
 public:
  Mosaic(const design::Job& d, std::map<design::Cell, Place> places, bool values)
      : d_(d), places_(std::move(places)), values_(values) {
    design::Cell prefix;
    split(prefix, 0, 0, kWidth, kHeight);
    const std::size_t nf = d_.factors.size();
    depth_.assign(nf, 0.0);
    for (Label& label : labels_) {
      const std::size_t k = label.factor;
      fit_label(label, d_.factors[k].levels[label.level], k % 2 == 0);
      depth_[k] = std::max(depth_[k], label.depth);
    }
    // each factor's band: its labels, then its name; rings outwards
    offset_.assign(nf, 0.0);
    double used[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < nf; ++k) {
      offset_[k] = used[k % 4];
      used[k % 4] += kBandGap + std::max(depth_[k], kLevelSize) + kBandGap + kNameBand;
    }
    left_ = 20 + used[left];
    top_ = 40 + used[top];
    right_ = 20 + used[right];
    bottom_ = 20 + used[bottom];
  }

  double width() const { return left_ + kWidth + right_ + kLegendWidth; }
  double height() const { return std::max(top_ + kHeight + bottom_, top_ + kLegendHeight + 20); }
  double legend_x() const { return left_ + kWidth + right_; }
  double legend_y() const { return top_; }

  void draw(std::ostringstream& out) const {
    for (const Tile& t : tiles_) leaf(t, out);
    for (const Label& l : labels_) label(l, out);
    for (std::size_t k = 0; k < d_.factors.size(); ++k) factor_name(k, out);
  }

  static constexpr double kLegendWidth = 190, kLegendHeight = 250;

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

  void leaf(const Tile& t, std::ostringstream& out) const {
    const Place& p = places_.at(t.cell);
    const std::string name = escaped(cell_name(t.cell));
    const double x = left_ + t.x, y = top_ + t.y, w = t.w, h = t.h;
    if (p.omitted || p.count <= 0.0) {
      // a line across the place the tile would have, in the direction it splits
      const bool across = t.cell.size() % 2 == 1;
      const double x2 = across ? x : x + w, y2 = across ? y + h : y;
      out << "<line class=\"" << (p.omitted ? "omitted" : "zero") << "\" data-cell=\"" << name
          << "\" x1=\"" << n(x) << "\" y1=\"" << n(y) << "\" x2=\"" << n(x2) << "\" y2=\"" << n(y2)
          << "\" stroke=\"#555\" stroke-width=\"1\""
          << (p.omitted ? " stroke-dasharray=\"3,2\"" : "") << "/>\n";
      return;
    }
    const Shade s = shade(p.fit, p.residual);
    const bool has = p.fit == Fit::residual && std::isfinite(p.residual);
    out << "<rect class=\"tile " << s.cls << "\" data-cell=\"" << name << "\" data-count=\""
        << p.count << "\" data-residual=\"" << (has ? n(p.residual) : "") << "\" x=\"" << n(x)
        << "\" y=\"" << n(y) << "\" width=\"" << n(w) << "\" height=\"" << n(h) << "\" fill=\""
        << s.colour << "\" stroke=\"#333\" stroke-width=\"0.5\"><title>" << name << ": " << p.count
        << (has                   ? ", adjusted residual " + n(p.residual)
            : p.fit == Fit::exact ? ", fitted exactly (leverage 1)"
                                  : ", fitted as zero")
        << "</title></rect>\n";
    if (values_ && has) value(p.residual, s, x, y, w, h, out);
  }

  // The residual written in its tile, to one decimal, when the tile holds
  // the text with kPad clear around it: flat when it is wide enough, turned
  // a quarter when only its height is; in no tile too small for either.
  static void value(double r, const Shade& s, double x, double y, double w, double h,
                    std::ostringstream& out) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    const std::string text = std::strcmp(buf, "-0.0") == 0 ? "0.0" : buf;
    const double long_side = text_width(text.size(), kValueSize) + 2 * kPad;
    const double short_side = kValueSize + 2 * kPad;
    const bool flat = w >= long_side && h >= short_side;
    if (!flat && !(h >= long_side && w >= short_side)) return;
    const double cx = x + w / 2, cy = y + h / 2;
    // the baseline a third of the size below the centre centres digits
    const double bx = flat ? cx : cx + kValueSize / 3, by = flat ? cy + kValueSize / 3 : cy;
    out << "<text class=\"value\" x=\"" << n(bx) << "\" y=\"" << n(by) << "\" font-size=\""
        << kValueSize << "\" text-anchor=\"middle\" fill=\"" << (s.dark ? "white" : "#222") << "\""
        << (flat ? "" : " transform=\"rotate(-90 " + n(bx) + " " + n(by) + ")\"") << ">" << text
        << "</text>\n";
  }

  // Whether the tiles of prefix lie along factor k's side of the plot: the
  // factors that split the other way are at their first level for the top
  // and left, at their last for the bottom and right.
  bool on_side(const design::Cell& prefix, std::size_t k) const {
    const int side = static_cast<int>(k % 4);
    for (std::size_t j = 0; j < prefix.size(); ++j) {
      if (j % 2 == k % 2) continue;
      const int edge =
          side == top || side == left ? 0 : static_cast<int>(d_.factors[j].levels.size()) - 1;
      if (prefix[j] != edge) return false;
    }
    return true;
  }

  // Splits the rectangle among the levels of the next factor: across for
  // factors 1, 3, ... (numbered from 1), down for 2, 4, ...
  void split(design::Cell& prefix, double x, double y, double w, double h) {
    if (prefix.size() == d_.factors.size()) {
      tiles_.push_back(Tile{prefix, x, y, w, h});
      return;
    }
    const std::size_t k = prefix.size();
    const auto& levels = d_.factors[k].levels;
    const bool across = k % 2 == 0;
    const double size = across ? w : h;
    const double gap = size * kGap;
    const double room = size - gap * static_cast<double>(levels.size() - 1);
    const double all = total(prefix);
    const bool labelled = on_side(prefix, k);
    double at = across ? x : y;
    for (std::size_t l = 0; l < levels.size(); ++l) {
      prefix.push_back(static_cast<int>(l));
      const double part =
          all > 0.0 ? room * total(prefix) / all : room / static_cast<double>(levels.size());
      if (labelled) {
        labels_.push_back(Label{k, l, at, part, "", false, 0});
      }
      if (across) {
        split(prefix, at, y, part, h);
      } else {
        split(prefix, x, at, w, part);
      }
      prefix.pop_back();
      at += part + gap;
    }
  }

  void label(const Label& l, std::ostringstream& out) const {
    if (l.text.empty()) return;
    const std::size_t k = l.factor;
    const double d0 = offset_[k] + kBandGap;  // from the plot's edge to the label's inner end
    const double c = l.at + l.extent / 2;
    double x = 0, y = 0;
    const char* anchor = "middle";
    switch (k % 4) {
      case top:
        x = left_ + c + (l.turned ? kLevelSize / 3 : 0);
        y = l.turned ? top_ - d0 : top_ - d0 - kLevelSize / 4;
        anchor = l.turned ? "start" : "middle";
        break;
      case bottom:
        x = left_ + c + (l.turned ? kLevelSize / 3 : 0);
        y = l.turned ? top_ + kHeight + d0 : top_ + kHeight + d0 + 0.8 * kLevelSize;
        anchor = l.turned ? "end" : "middle";
        break;
      case left:
        x = left_ - d0;
        y = top_ + c + kLevelSize / 3;
        anchor = "end";
        break;
      default:
        x = left_ + kWidth + d0;
        y = top_ + c + kLevelSize / 3;
        anchor = "start";
        break;
    }
    out << "<text class=\"level\" data-factor=\"" << escaped(d_.factors[k].name) << "\" x=\""
        << n(x) << "\" y=\"" << n(y) << "\" font-size=\"" << kLevelSize << "\" text-anchor=\""
        << anchor << "\""
        << (l.turned ? " transform=\"rotate(-90 " + n(x) + " " + n(y) + ")\"" : "") << ">"
        << escaped(l.text) << "</text>\n";
  }

  // A factor's name beyond its labels, at the middle of its side.
  void factor_name(std::size_t k, std::ostringstream& out) const {
    const double d = offset_[k] + kBandGap + std::max(depth_[k], kLevelSize) + kBandGap;
    double x = 0, y = 0;
    switch (k % 4) {
      case top:
        x = left_ + kWidth / 2, y = top_ - d - 4;
        break;
      case bottom:
        x = left_ + kWidth / 2, y = top_ + kHeight + d + kNameSize;
        break;
      case left:
        x = left_ - d - 4, y = top_ + kHeight / 2;
        break;
      default:
        x = left_ + kWidth + d + kNameSize, y = top_ + kHeight / 2;
        break;
    }
    out << "<text class=\"factor\" x=\"" << n(x) << "\" y=\"" << n(y)
        << "\" text-anchor=\"middle\" font-weight=\"bold\""
        << (k % 2 == 1 ? " transform=\"rotate(-90 " + n(x) + " " + n(y) + ")\"" : "") << ">"
        << escaped(d_.factors[k].name) << "</text>\n";
  }

  const design::Job& d_;
  std::map<design::Cell, Place> places_;
  bool values_;
  std::vector<Tile> tiles_;
  std::vector<Label> labels_;
  std::vector<double> depth_, offset_;  // each factor's labels' depth, band's offset
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

void legend(double x, double y0, std::ostringstream& out) {
  const struct {
    Shade shade;
    const char* text;
  } rows[] = {{shade(Fit::residual, 5), "r &gt; 4"},
              {shade(Fit::residual, 3), "2 &lt; r &#8804; 4"},
              {shade(Fit::residual, 0), "|r| &#8804; 2"},
              {shade(Fit::residual, -3), "-4 &#8804; r &lt; -2"},
              {shade(Fit::residual, -5), "r &lt; -4"},
              {shade(Fit::exact, 0), "fitted exactly (no r)"},
              {shade(Fit::zero, 0), "fitted as zero"}};
  out << "<g class=\"legend\">\n<text x=\"" << n(x) << "\" y=\"" << n(y0 - 10)
      << "\" font-weight=\"bold\">adjusted residual r</text>\n";
  double y = y0;
  for (const auto& r : rows) {
    out << "<rect class=\"key " << r.shade.cls << "\" x=\"" << n(x) << "\" y=\"" << n(y)
        << "\" width=\"16\" height=\"16\" fill=\"" << r.shade.colour
        << "\" stroke=\"#333\" stroke-width=\"0.5\"/><text x=\"" << n(x + 24) << "\" y=\""
        << n(y + 12) << "\">" << r.text << "</text>\n";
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

std::string mosaic_svg(const Model& m, bool values) {
  const design::Job& d = m.design;
  std::map<design::Cell, Place> places;
  const std::vector<CellFigures> figures = cell_figures(m);
  for (std::size_t i = 0; i < d.cells.kept.size(); ++i) {
    Place p;
    p.count = d.counts[i];
    if (m.fitted()) {
      p.residual = figures[i].adjusted;
      // a Pearson residual without an adjusted one: fitted above zero, leverage 1
      p.fit = std::isfinite(p.residual)           ? Fit::residual
              : std::isfinite(figures[i].pearson) ? Fit::exact
                                                  : Fit::zero;
    }
    places[d.cells.kept[i]] = p;
  }
  for (const design::Cell& c : d.cells.omitted) places[c].omitted = true;

  const Mosaic mosaic(d, std::move(places), values);
  const std::string w = n(mosaic.width()), h = n(mosaic.height());
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << " " << h << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<title>" << escaped(d.data_path) << ": observed counts, shaded by the adjusted "
      << "residuals of " << escaped(d.formula) << "</title>\n"
      << "<rect width=\"" << w << "\" height=\"" << h << "\" fill=\"white\"/>\n"
      << "<text x=\"20\" y=\"24\" font-size=\"14\">" << escaped(d.data_path) << ": "
      << escaped(d.formula) << "</text>\n";
  mosaic.draw(out);
  legend(mosaic.legend_x(), mosaic.legend_y(), out);
  out << "</svg>\n";
  return out.str();
}

}  // namespace tabfit::compare
