// Fields that widen: the width a value needs under an i or f descriptor, as
// libf2c writes it, and the format pieces built from those widths.
#include "io/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "io/record.h"
#include "support/capture.h"

namespace tabfit::io {
namespace {

// What libf2c writes for v under the single field of "(descriptor)".
std::string written(const std::string& descriptor, double v) {
  const std::string out = testing::capture_stdout([&] { Formatted("(" + descriptor + ")").d(v); });
  return out.substr(0, out.size() - 1);  // without the newline
}

std::string written_int(const std::string& descriptor, int v) {
  const std::string out = testing::capture_stdout([&] { Formatted("(" + descriptor + ")").i(v); });
  return out.substr(0, out.size() - 1);
}

struct WidthCase {
  const char* descriptor;
  double value;
  const char* field;  // the field fit_width gives with Widths::grow
  const char* text;   // what libf2c writes under it
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each descriptor at the last value it holds and the first it does not.
const WidthCase kCases[] = {
    {"i2", 99, "i2", "99"},
    {"i2", 100, "i3", "100"},
    {"i2", -9, "i2", "-9"},
    {"i2", -10, "i3", "-10"},
    {"i2", 0, "i2", " 0"},
    {"i3", 999, "i3", "999"},
    {"i3", 1000, "i4", "1000"},
    {"i3", 20000, "i5", "20000"},
    {"i4", 12345, "i5", "12345"},
    {"i6", 999999, "i6", "999999"},
    {"i6", 1000000000, "i10", "1000000000"},
    {"i3", -2147483647.0 - 1.0, "i11", "-2147483648"},
    // The leading zero is dropped when there are decimals: 0.5 needs ".50".
    {"f3.2", 0.5, "f3.2", ".50"},
    {"f3.2", -0.5, "f4.2", "-.50"},
    // A negative value that rounds to zero has no sign.
    {"f3.2", -0.004, "f3.2", ".00"},
    {"f3.2", 9.5, "f4.2", "9.50"},
    {"f9.2", 999999.0, "f9.2", "999999.00"},
    {"f9.2", 1234567.0, "f10.2", "1234567.00"},
    {"f9.2", -123456.0, "f10.2", "-123456.00"},
    {"f9.2", 1e8, "f12.2", "100000000.00"},
    {"f9.2", 1e9, "f13.2", "1000000000.00"},
    {"f7.2", 99999.99, "f8.2", "99999.99"},
    {"f7.1", 99999.9, "f7.1", "99999.9"},
    {"f7.1", 100000.0, "f8.1", "100000.0"},
    {"f5.2", -10.0, "f6.2", "-10.00"},
    {"f5.2", 100.005, "f6.2", "100.00"},
    {"f5.3", 1.0, "f5.3", "1.000"},
    // Without decimals the zero stays: f8.0 of 0.4 is "0.".
    {"f1.0", 0.4, "f2.0", "0."},
    {"f8.0", 99999999.0, "f9.0", "99999999."},
    {"f8.0", -1234567.0, "f9.0", "-1234567."},
    {"f4.1", 99.0, "f4.1", "99.0"},
    {"f4.1", -99.0, "f5.1", "-99.0"},
    // Not a number and infinities as libf2c writes them.
    {"f2.2", kNaN, "f3.2", "nan"},
    {"f2.2", -kNaN, "f4.2", "-nan"},
    {"f2.2", kInf, "f3.2", "inf"},
    {"f3.2", -kInf, "f4.2", "-inf"},
};

TEST(FitWidth, NarrowestFieldThatHoldsTheValue) {
  for (const WidthCase& c : kCases) {
    SCOPED_TRACE(std::string(c.descriptor) + " of " + std::to_string(c.value));
    const std::string field = fit_width(c.descriptor, Widths::grow, c.value);
    EXPECT_EQ(field, c.field);
    const bool integer = c.descriptor[0] == 'i';
    EXPECT_EQ(integer ? written_int(field, static_cast<int>(c.value)) : written(field, c.value),
              c.text);
    // One column narrower is too narrow, when the field had to widen.
    if (field != c.descriptor) {
      std::string narrower = field;
      const std::size_t point = narrower.find('.');
      const int w = std::stoi(narrower.substr(1, point - 1));
      narrower = narrower[0] + std::to_string(w - 1) +
                 (point == std::string::npos ? "" : narrower.substr(point));
      const std::string out =
          integer ? written_int(narrower, static_cast<int>(c.value)) : written(narrower, c.value);
      EXPECT_EQ(out, std::string(static_cast<std::size_t>(w - 1), '*'));
    }
  }
}

TEST(FitWidth, FixedWidthsAndExponentFieldsStayAsGiven) {
  EXPECT_EQ(fit_width("i2", Widths::fixed, 1500), "i2");
  EXPECT_EQ(fit_width("f9.2", Widths::fixed, 1e9), "f9.2");
  // e and d fields write every value in the report's widths.
  EXPECT_EQ(fit_width("e9.3", Widths::grow, -1e300), "e9.3");
  EXPECT_EQ(fit_width("d10.4", Widths::grow, -123456.0), "d10.4");
  EXPECT_EQ(written("d10.4", -1e300), "-.1000+301");
}

TEST(FitWidth, AColumnTakesItsWidestValue) {
  // 1e6 needs ten columns, -12345.678 rounds to -12345.68 and needs nine: the
  // widest decides, whatever its place.
  const double v[] = {1.0, 1e6, -12345.678, 0.5};
  EXPECT_EQ(fit_width("f9.2", Widths::grow, v, 4), "f10.2");
  EXPECT_EQ(fit_width("f9.2", Widths::grow, v, 0), "f9.2");
  const int cells[] = {3, -150, 20000, 7};
  EXPECT_EQ(fit_width("i2", Widths::grow, cells, 4), "i5");
  EXPECT_EQ(fit_width("i2", Widths::grow, cells, 2), "i4");

  Column c("f5.2", Widths::grow);
  EXPECT_EQ(c.field(), "f5.2");
  c.add(-10.0);
  c.add(3.0);
  EXPECT_EQ(c.field(), "f6.2");
  EXPECT_EQ(c.width(), 6);
  Column fixed("f5.2", Widths::fixed);
  fixed.add(-1e9);
  EXPECT_EQ(fixed.field(), "f5.2");
  EXPECT_EQ(fixed.width(), 5);
}

TEST(Group, EqualFieldsAreRepeatedAsTheFormatsWriteThem) {
  EXPECT_EQ(group({"f9.2", "f9.2"}), "2f9.2");
  EXPECT_EQ(group({"f9.3", "f9.3", "f9.3", "f9.3"}, "2x,"), "4(2x,f9.3)");
  EXPECT_EQ(group({"f9.2", "f9.2", "f9.2", "f9.2"}, "", ",1x"), "4(f9.2,1x)");
  EXPECT_EQ(group({"f9.2"}, "2x,"), "2x,f9.2");
  EXPECT_EQ(group({}), "");
  // A widened field widens only itself.
  EXPECT_EQ(group({"f12.2", "f9.2"}), "f12.2,f9.2");
  EXPECT_EQ(group({"f9.3", "f10.3", "f9.3", "f9.3"}, "2x,"), "2x,f9.3,2x,f10.3,2x,f9.3,2x,f9.3");
  EXPECT_EQ(group({"f9.2", "f9.2", "f11.2"}, "", ",1x"), "f9.2,1x,f9.2,1x,f11.2,1x");
}

TEST(WidthsFor, OnlyJobsLargerThanEarlierSizesWiden) {
  EXPECT_EQ(widths_for(100, 100, 100), Widths::fixed);
  EXPECT_EQ(widths_for(0, 0, 0), Widths::fixed);
  EXPECT_EQ(widths_for(101, 4, 2), Widths::grow);
  EXPECT_EQ(widths_for(50, 101, 2), Widths::grow);
  EXPECT_EQ(widths_for(50, 50, 101), Widths::grow);
}

}  // namespace
}  // namespace tabfit::io
