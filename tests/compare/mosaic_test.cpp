// The mosaic display, read back from its SVG: a tile for every cell with a
// count, its area proportional to the count, its shade the class of its
// adjusted residual; a line for every zero and every cell left out; the
// names of the factors and levels on the axes.
#include "compare/mosaic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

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
  o.data = std::string(TABFIT_SOURCE_DIR) + "/" + data;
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

}  // namespace
}  // namespace tabfit::compare
