// The mosaic display, read back from its SVG: a tile for every cell with a
// count, its area proportional to the count, its shade the class of its
// adjusted residual; a line for every zero and every cell left out; the
// names of the factors and levels on the axes, kept apart; the residuals
// written in the tiles; and the display as a renderer draws it.
#include "compare/mosaic.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "compare/figures.h"

namespace tabfit::compare {
namespace {

struct Tile {
  std::string cls, cell;
  double count, x, y, width, height;
};

std::string attribute(const std::string& element, const std::string& name) {
  const std::regex re("\\s" + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(element, m, re) ? m[1].str() : "";
}

std::vector<std::string> elements(const std::string& svg, const std::string& tag) {
  std::vector<std::string> out;
  const std::regex re("<" + tag + "\\s[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back(it->str());
  }
  return out;
}

std::vector<Tile> tiles(const std::string& svg) {
  std::vector<Tile> out;
  for (const std::string& e : elements(svg, "rect")) {
    const std::string cls = attribute(e, "class");
    if (cls.rfind("tile ", 0) != 0) continue;
    out.push_back(Tile{cls.substr(5), attribute(e, "data-cell"),
                       std::stod(attribute(e, "data-count")), std::stod(attribute(e, "x")),
                       std::stod(attribute(e, "y")), std::stod(attribute(e, "width")),
                       std::stod(attribute(e, "height"))});
  }
  return out;
}

Model fitted(const std::string& data, const std::string& formula,
             const std::vector<std::string>& omit_diagonal = {}) {
  design::Options o;
  o.data = data[0] == '/' ? data : std::string(TABFIT_SOURCE_DIR) + "/" + data;
  o.omit_diagonal = omit_diagonal;
  Model m = build_model(o, formula);
  auto work = std::make_unique<engine::Work>();
  fit_model(m, *work);
  return m;
}

std::string expected_class(double r) {
  if (r > 4) return "pos4";
  if (r > 2) return "pos2";
  if (r < -4) return "neg4";
  if (r < -2) return "neg2";
  return "mid";
}

TEST(Mosaic, TilesMatchTheTable) {
  const Model m = fitted("tests/design/data/hec.csv", "Hair+Eye+Sex");
  ASSERT_TRUE(m.fit.ok());
  const std::string svg = mosaic_svg(m);
  const std::vector<Tile> t = tiles(svg);
  ASSERT_EQ(t.size(), 32u);  // every count of hec.csv is positive
  const std::vector<CellFigures> cells = cell_figures(m);
  std::map<std::string, double> residual;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::string name;
    for (const auto& l : cells[i].levels)
      name += (name.empty() ? "" : ",") + l.first + "=" + l.second;
    residual[name] = cells[i].adjusted;
  }
  int shaded = 0;
  const double per_count = t[0].width * t[0].height / t[0].count;
  for (const Tile& tile : t) {
    ASSERT_EQ(residual.count(tile.cell), 1u) << tile.cell;
    EXPECT_EQ(tile.cls, expected_class(residual[tile.cell])) << tile.cell;
    shaded += tile.cls != "mid";
    // area proportional to the count, to the 4 decimals written
    EXPECT_NEAR(tile.width * tile.height / tile.count, per_count, 1e-3 * per_count) << tile.cell;
  }
  EXPECT_GT(shaded, 4);  // mutual independence fits hec.csv badly
  // tiles do not overlap
  for (std::size_t a = 0; a < t.size(); ++a) {
    for (std::size_t b = a + 1; b < t.size(); ++b) {
      const bool apart =
          t[a].x + t[a].width <= t[b].x + 1e-3 || t[b].x + t[b].width <= t[a].x + 1e-3 ||
          t[a].y + t[a].height <= t[b].y + 1e-3 || t[b].y + t[b].height <= t[a].y + 1e-3;
      EXPECT_TRUE(apart) << t[a].cell << " and " << t[b].cell;
    }
  }
  // the axes: each factor's name, each level of the first two
  for (const char* name :
       {">Hair<", ">Eye<", ">Sex<", ">Black<", ">Blond<", ">Green<", ">Female<"}) {
    EXPECT_NE(svg.find(name), std::string::npos) << name;
  }
  EXPECT_NE(svg.find("class=\"legend\""), std::string::npos);
}

TEST(Mosaic, ZeroAndOmittedCellsAreLines) {
  // the mobility table without its diagonal: 8 cells left out
  const Model m = fitted("examples/mobility.csv", "origin+destination", {"origin,destination"});
  ASSERT_TRUE(m.fit.ok());
  const std::string svg = mosaic_svg(m);
  int omitted = 0, zero = 0;
  for (const std::string& e : elements(svg, "line")) {
    const std::string cls = attribute(e, "class");
    omitted += cls == "omitted";
    zero += cls == "zero";
  }
  EXPECT_EQ(omitted, 8);
  int zeros = 0;
  for (double c : m.design.counts) zeros += c == 0.0;
  EXPECT_EQ(zero, zeros);
  EXPECT_EQ(tiles(svg).size(), m.design.counts.size() - static_cast<std::size_t>(zeros));
  // names are escaped
  EXPECT_EQ(svg.find("<<"), std::string::npos);
}

// Level names of any bytes: a control byte and a Latin-1 letter (not UTF-8)
// become U+FFFD, the replacement character, UTF-8 stays as it is, and no
// byte that XML does not allow is left in the document.
TEST(Mosaic, AnyBytesOfALevelMakeWellFormedText) {
  const std::string path = ::testing::TempDir() + "mosaic-odd-levels.csv";
  {
    std::ofstream out(path, std::ios::binary);
    out << "A,B,n\ncaf\xe9,b1,3\ncaf\xe9,b2,4\ne\x1bx,b1,5\ne\x1bx,b2,2\n"
        << "ok\xc3\xa9,b1,1\nok\xc3\xa9,b2,6\n";
  }
  design::Options o;
  o.data = path;
  Model m = build_model(o, "A+B");
  auto work = std::make_unique<engine::Work>();
  fit_model(m, *work);
  const std::string svg = mosaic_svg(m);
  std::remove(path.c_str());
  EXPECT_NE(svg.find(">caf&#xFFFD;<"), std::string::npos);
  EXPECT_NE(svg.find(">e&#xFFFD;x<"), std::string::npos);
  EXPECT_NE(svg.find(">ok\xc3\xa9<"), std::string::npos);
  for (unsigned char c : svg) {
    EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\t') << static_cast<int>(c);
    EXPECT_NE(c, 0xe9);
  }
}

// The text elements of a class: their attributes and their text, the
// entities of the text counted as one character each.
struct Text {
  std::string factor, anchor, text;
  double x, y, size;
  bool turned;
  std::size_t chars;
};

std::vector<Text> texts(const std::string& svg, const std::string& cls) {
  std::vector<Text> out;
  const std::regex re("(<text\\s[^>]*class=\"" + cls + "\"[^>]*>)([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it) {
    const std::string e = (*it)[1].str(), text = (*it)[2].str();
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '&') i = text.find(';', i);
      chars += (c & 0xC0u) != 0x80u;
    }
    out.push_back(Text{attribute(e, "data-factor"), attribute(e, "text-anchor"), text,
                       std::stod(attribute(e, "x")), std::stod(attribute(e, "y")),
                       std::stod(attribute(e, "font-size")),
                       attribute(e, "transform").rfind("rotate(-90", 0) == 0, chars});
  }
  return out;
}

struct Box {
  double x0, y0, x1, y1;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool within(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

// The box a text covers: 0.6 of its size a character (the run of letters
// and digits in a sans-serif face), from 0.75 of its size above the
// baseline to 0.2 below; turned a quarter, reading upwards, about (x, y).
Box box(const Text& t) {
  const double w = 0.6 * t.size * static_cast<double>(t.chars);
  const double start = t.anchor == "middle" ? -w / 2 : t.anchor == "end" ? -w : 0.0;
  if (!t.turned) return {t.x + start, t.y - 0.75 * t.size, t.x + start + w, t.y + 0.2 * t.size};
  return {t.x - 0.75 * t.size, t.y - start - w, t.x + 0.2 * t.size, t.y - start};
}

Box box(const Tile& t) { return {t.x, t.y, t.x + t.width, t.y + t.height}; }

// The level of a factor in a tile's cell name ("A=a1,B=b2").
std::string level_in(const std::string& cell, const std::string& factor) {
  std::stringstream s(cell);
  for (std::string part; std::getline(s, part, ',');) {
    if (part.rfind(factor + "=", 0) == 0) return part.substr(factor.size() + 1);
  }
  return "";
}

// A table of five factors with long names and many levels, written to a file.
std::string wide_table() {
  const std::string path = ::testing::TempDir() + "mosaic-wide.csv";
  std::ofstream out(path);
  const std::vector<std::vector<std::string>> levels = {
      {"Extraordinarily long level", "Short", "Medium one"},
      {"x1", "x2", "x3", "x4", "x5", "x6"},
      {"alpha", "beta", "gamma", "epsilon"},
      {"p", "q", "r"},
      {"yes", "no", "perhaps"}};
  out << "A,B,C,D,E,n\n";
  int i = 0;
  for (const auto& a : levels[0])
    for (const auto& b : levels[1])
      for (const auto& c : levels[2])
        for (const auto& d : levels[3])
          for (const auto& e : levels[4])
            out << a << "," << b << "," << c << "," << d << "," << e << "," << 1 + (i++ * 7) % 13
                << "\n";
  return path;
}

// Level labels of four and more factors: each factor's labels are on its
// side of the plot (factor k on side k % 4: top, left, bottom, right),
// outside the tiles, beside a tile of their level, an abbreviation of the
// level's name at most; no two labels of one factor overlap.
TEST(Mosaic, LabelsOfAFactorStayApart) {
  const std::string wide = wide_table();
  const struct {
    std::string data, formula;
    std::size_t factors;
  } cases[] = {{"tests/compare/data/trial4.csv", "Treatment+Visit+Sex+Outcome", 4},
               {wide, "A+B+C+D+E", 5},
               {"tests/design/data/hec.csv", "Hair+Eye+Sex", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    const Model m = fitted(c.data, c.formula);
    ASSERT_TRUE(m.fit.ok());
    ASSERT_EQ(m.design.factors.size(), c.factors);
    const std::string svg = mosaic_svg(m);
    const std::vector<Tile> tile = tiles(svg);
    Box plot{1e9, 1e9, -1e9, -1e9};
    for (const Tile& t : tile) {
      plot = {std::min(plot.x0, t.x), std::min(plot.y0, t.y), std::max(plot.x1, t.x + t.width),
              std::max(plot.y1, t.y + t.height)};
    }
    std::map<std::string, std::vector<Text>> by_factor;
    for (const Text& t : texts(svg, "level")) by_factor[t.factor].push_back(t);
    for (std::size_t k = 0; k < c.factors; ++k) {
      const design::Factor& f = m.design.factors[k];
      SCOPED_TRACE(f.name);
      const std::vector<Text>& labels = by_factor[f.name];
      ASSERT_FALSE(labels.empty());
      std::set<std::string> named;
      for (std::size_t a = 0; a < labels.size(); ++a) {
        const Box b = box(labels[a]);
        EXPECT_FALSE(b.overlaps(plot)) << labels[a].text;
        for (std::size_t z = a + 1; z < labels.size(); ++z) {
          EXPECT_FALSE(b.overlaps(box(labels[z]))) << labels[a].text << " and " << labels[z].text;
        }
        // the level it names: the whole name, or its start and a full stop
        std::string level;
        for (const std::string& l : f.levels) {
          const std::string& t = labels[a].text;
          if (t == l || (t.back() == '.' && l.rfind(t.substr(0, t.size() - 1), 0) == 0)) level = l;
        }
        ASSERT_FALSE(level.empty()) << labels[a].text;
        named.insert(level);
        // beside the tiles of that level along the factor's side that one
        // label names: those of one cell of the first k + 1 factors
        const int side = static_cast<int>(k % 4);
        const double along = side % 2 == 0 ? (b.x0 + b.x1) / 2 : (b.y0 + b.y1) / 2;
        std::map<std::string, std::pair<double, double>> extent;  // cell of k + 1 factors
        for (const Tile& t : tile) {
          const bool edge = side == 0   ? std::abs(t.y - plot.y0) < 1e-3
                            : side == 1 ? std::abs(t.x - plot.x0) < 1e-3
                            : side == 2 ? std::abs(t.y + t.height - plot.y1) < 1e-3
                                        : std::abs(t.x + t.width - plot.x1) < 1e-3;
          if (!edge || level_in(t.cell, f.name) != level) continue;
          std::string key;
          for (std::size_t j = 0; j <= k; ++j) {
            key += level_in(t.cell, m.design.factors[j].name) + ",";
          }
          const double lo = side % 2 == 0 ? t.x : t.y;
          const double hi = lo + (side % 2 == 0 ? t.width : t.height);
          auto [it, added] = extent.emplace(key, std::make_pair(lo, hi));
          if (!added)
            it->second = {std::min(it->second.first, lo), std::max(it->second.second, hi)};
        }
        bool beside = false;
        for (const auto& e : extent) {
          beside = beside || (along >= e.second.first && along <= e.second.second);
        }
        EXPECT_TRUE(beside) << labels[a].text;
      }
      // the labels of factors on the same side stay apart as well
      for (std::size_t j = k + 4; j < c.factors; j += 4) {
        for (const Text& a : labels) {
          for (const Text& z : by_factor[m.design.factors[j].name]) {
            EXPECT_FALSE(box(a).overlaps(box(z))) << a.text << " and " << z.text;
          }
        }
      }
      if (c.factors == 4) {
        EXPECT_EQ(named.size(), f.levels.size());  // trial4: room for all
      }
    }
    // every factor's name, once
    for (const design::Factor& f : m.design.factors) {
      EXPECT_NE(svg.find("class=\"factor\""), std::string::npos);
      EXPECT_NE(svg.find(">" + f.name + "</text>"), std::string::npos) << f.name;
    }
  }
  std::remove(wide.c_str());
}

// --plot-values: each tile with a residual that holds its text (its estimated
// box and 3 units clear on each side, flat or turned) shows the residual to
// one decimal, inside the tile; tiles without a residual show none.
TEST(Mosaic, ValuesInTheTilesThatHoldThem) {
  const struct {
    std::string data, formula;
  } cases[] = {{"tests/compare/data/trial4.csv", "Treatment+Visit+Sex+Outcome"},
               {"examples/mobility.csv", "origin+destination+diag(origin,destination)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const Model m = fitted(c.data, c.formula);
    ASSERT_TRUE(m.fit.ok());
    EXPECT_TRUE(texts(mosaic_svg(m), "value").empty());
    const std::string svg = mosaic_svg(m, true);
    std::vector<Text> values = texts(svg, "value");
    std::size_t shown = 0, small = 0;
    for (const Tile& t : tiles(svg)) {
      const Box tb = box(t);
      std::vector<Text> in;
      for (const Text& v : values) {
        if (v.x > tb.x0 && v.x < tb.x1 && v.y > tb.y0 && v.y < tb.y1) in.push_back(v);
      }
      const std::regex re("data-cell=\"" + t.cell + "\"[^>]*data-residual=\"([^\"]*)\"");
      std::smatch match;
      ASSERT_TRUE(std::regex_search(svg, match, re)) << t.cell;
      const std::string r = match[1].str();
      if (r.empty()) {
        EXPECT_TRUE(in.empty()) << t.cell;
        continue;
      }
      char want[32];
      std::snprintf(want, sizeof want, "%.1f", std::stod(r));
      const double long_side = 0.6 * 10 * static_cast<double>(std::string(want).size()) + 6;
      const bool room =
          (t.width >= long_side && t.height >= 16) || (t.height >= long_side && t.width >= 16);
      if (!room) {
        ++small;
        continue;
      }
      ASSERT_EQ(in.size(), 1u) << t.cell;
      ++shown;
      EXPECT_EQ(in[0].text, std::string(want) == "-0.0" ? "0.0" : want) << t.cell;
      EXPECT_TRUE(box(in[0]).within(tb)) << t.cell;
    }
    EXPECT_GT(shown, 10u);
    // no value outside a tile that holds it: every one was found in its tile
    std::size_t placed = 0;
    for (const Tile& t : tiles(svg)) {
      for (const Text& v : values) placed += box(v).within(box(t));
    }
    EXPECT_EQ(placed, values.size());
    if (c.data == "examples/mobility.csv") {
      EXPECT_GT(small, 0u);  // some tiles too small
    }
  }
}

// Leverage 1 (the diagonal under quasi-independence, fitted exactly) is a
// grey of its own, apart from the grey of a cell fitted as zero; each has
// its entry in the legend.
TEST(Mosaic, FittedExactlyIsNotFittedAsZero) {
  const Model m = fitted("examples/mobility.csv", "origin+destination+diag(origin,destination)");
  ASSERT_TRUE(m.fit.ok());
  const std::string svg = mosaic_svg(m);
  std::map<std::string, std::string> key;  // class -> fill
  for (const std::string& e : elements(svg, "rect")) {
    const std::string cls = attribute(e, "class");
    if (cls.rfind("key ", 0) == 0) key[cls.substr(4)] = attribute(e, "fill");
  }
  ASSERT_EQ(key.count("exact"), 1u);
  ASSERT_EQ(key.count("nofit"), 1u);
  EXPECT_NE(key["exact"], key["nofit"]);
  EXPECT_NE(key["exact"], key["mid"]);
  EXPECT_NE(svg.find("fitted exactly"), std::string::npos);
  EXPECT_NE(svg.find("fitted as zero"), std::string::npos);
  int exact = 0;
  for (const std::string& e : elements(svg, "rect")) {
    const std::string cls = attribute(e, "class");
    if (cls.rfind("tile ", 0) != 0) continue;
    const std::string cell = attribute(e, "data-cell");
    const bool diagonal = level_in(cell, "origin") == level_in(cell, "destination");
    EXPECT_EQ(cls == "tile exact", diagonal) << cell;
    if (diagonal) {
      EXPECT_EQ(attribute(e, "fill"), key["exact"]) << cell;
    }
    exact += diagonal;
  }
  EXPECT_EQ(exact, 8);
}

// The display as a renderer draws it: rsvg-convert makes a PNG, libpng reads
// it back. Each tile's centre is in the colour of its class (the shades as
// the legend gives them, stored here), and a tile with its value written
// shows dark or white text on it.
struct Image {
  png_uint_32 width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(double x, double y) const {
    const auto px = static_cast<std::size_t>(x), py = static_cast<std::size_t>(y);
    return rgb.data() + 3 * (py * width + px);
  }
};

bool render(const std::string& svg, const std::string& name, Image& image) {
  const std::string in = ::testing::TempDir() + name + ".svg";
  const std::string out = ::testing::TempDir() + name + ".png";
  std::ofstream(in) << svg;
  const std::string command = "rsvg-convert -o '" + out + "' '" + in + "'";
  if (std::system(command.c_str()) != 0) return false;
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, out.c_str())) return false;
  p.format = PNG_FORMAT_RGB;
  image.width = p.width;
  image.height = p.height;
  image.rgb.resize(PNG_IMAGE_SIZE(p));
  const bool ok = png_image_finish_read(&p, nullptr, image.rgb.data(), 0, nullptr) != 0;
  std::remove(in.c_str());
  std::remove(out.c_str());
  return ok;
}

unsigned hex(const std::string& colour, int k) {
  return static_cast<unsigned>(std::stoul(colour.substr(1 + 2 * k, 2), nullptr, 16));
}

TEST(Mosaic, RenderedTilesShowTheirShades) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert (Debian package librsvg2-bin) is not installed";
  }
  const std::map<std::string, std::string> colour = {
      {"pos4", "#2166ac"}, {"pos2", "#92c5de"},  {"mid", "#f7f7f7"},  {"neg2", "#f4a582"},
      {"neg4", "#b2182b"}, {"exact", "#737373"}, {"nofit", "#c8c8c8"}};
  const struct {
    std::string data, formula;
    const char* must;  // a class the table must show
  } cases[] = {{"tests/compare/data/trial4.csv", "Treatment+Visit+Sex+Outcome", "pos4"},
               {"examples/mobility.csv", "origin+destination+diag(origin,destination)", "exact"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const Model m = fitted(c.data, c.formula);
    ASSERT_TRUE(m.fit.ok());
    for (const bool values : {false, true}) {
      const std::string svg = mosaic_svg(m, values);
      Image image;
      ASSERT_TRUE(render(svg, "mosaic-render", image));
      int checked = 0, must = 0, written = 0;
      const std::vector<Text> value = texts(svg, "value");
      for (const Tile& t : tiles(svg)) {
        if (t.width < 4 || t.height < 4) continue;
        ASSERT_EQ(colour.count(t.cls), 1u) << t.cls;
        const std::string& want = colour.at(t.cls);
        const double cx = t.x + t.width / 2, cy = t.y + t.height / 2;
        ASSERT_LT(cx, image.width);
        ASSERT_LT(cy, image.height);
        const Box tb = box(t);
        const Text* v = nullptr;
        for (const Text& x : value) {
          if (box(x).within(tb)) v = &x;
        }
        if (v == nullptr) {
          const unsigned char* p = image.at(cx, cy);
          for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], hex(want, k), 2) << t.cell << " " << t.cls;
          }
          ++checked;
          must += t.cls == c.must;
          continue;
        }
        // the value is drawn: within its box some pixel is far from the tile's colour
        const Box b = box(*v);
        int far = 0;
        for (double y = b.y0; y < b.y1; y += 1) {
          for (double x = b.x0; x < b.x1; x += 1) {
            const unsigned char* p = image.at(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k) d += std::abs(static_cast<int>(p[k]) - int(hex(want, k)));
            far += d > 150;
          }
        }
        EXPECT_GT(far, 5) << t.cell << " " << v->text;
        ++written;
      }
      if (values) {
        EXPECT_GT(written, 10);
      } else {
        EXPECT_GT(checked, 20);
        EXPECT_GT(must, 0) << c.must;
      }
    }
  }
}

}  // namespace
}  // namespace tabfit::compare
