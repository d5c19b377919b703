#include "io/fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tabfit::io {

namespace {

// Jobs up to this many cells (complete or observed) and parameters are the
// jobs earlier versions could hold; their reports keep every field as it was.
constexpr int kFixedLayoutSize = 100;

struct Descriptor {
  char kind = 0;      // 'i', 'f', 'e' or 'd'
  int width = 0;      // w of iw, fw.d
  int decimals = -1;  // d of fw.d; -1 for iw
};

Descriptor parse(const char* s) {
  Descriptor d;
  d.kind = s[0];
  char* end = nullptr;
  d.width = static_cast<int>(std::strtol(s + 1, &end, 10));
  if (*end == '.') d.decimals = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  return d;
}

std::string text(const Descriptor& d) {
  std::string s(1, d.kind);
  s += std::to_string(d.width);
  if (d.decimals >= 0) s += "." + std::to_string(d.decimals);
  return s;
}

// What sprintf writes for v: the digits libf2c starts from.
std::string printed(const char* format, int decimals, double v) {
  const int n = std::snprintf(nullptr, 0, format, decimals, v);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(&s[0], s.size(), format, decimals, v);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// An fw.d field as libf2c writes it: the magnitude under "%#.*f", its leading
// zero dropped when there are decimals, and a minus sign unless every digit
// written is a zero.
int f_width(int decimals, double v) {
  const bool negative = v < 0.0;
  std::string s = printed("%#.*f", decimals, negative ? -v : v);
  if (s[0] == '0' && decimals > 0) s.erase(0, 1);
  const bool all_zeros = s.find_first_not_of("0.") == std::string::npos;
  return static_cast<int>(s.size()) + (negative && !all_zeros ? 1 : 0);
}

int i_width(double v) {
  const long long n = std::llround(v);
  const int digits = static_cast<int>(std::to_string(n < 0 ? -n : n).size());
  return digits + (n < 0 ? 1 : 0);
}

}  // namespace

Widths widths_for(int nx, int nj, int npar) {
  const bool larger = nx > kFixedLayoutSize || nj > kFixedLayoutSize || npar > kFixedLayoutSize;
  return larger ? Widths::grow : Widths::fixed;
}

int needed_width(const char* descriptor, double v) {
  const Descriptor d = parse(descriptor);
  if (d.kind == 'i') return i_width(v);
  if (d.kind == 'f') return f_width(d.decimals, v);
  return d.width;
}

Column::Column(const char* descriptor, Widths w)
    : descriptor_(descriptor), widths_(w), width_(parse(descriptor).width) {}

void Column::add(double v) {
  if (widths_ == Widths::grow) width_ = std::max(width_, needed_width(descriptor_, v));
}

std::string Column::field() const {
  Descriptor d = parse(descriptor_);
  if (width_ == d.width || (d.kind != 'i' && d.kind != 'f')) return descriptor_;
  d.width = width_;
  return text(d);
}

std::string fit_width(const char* descriptor, Widths w, const double* v, int n) {
  Column c(descriptor, w);
  for (int k = 0; k < n; ++k) c.add(v[k]);
  return c.field();
}

std::string fit_width(const char* descriptor, Widths w, const int* v, int n) {
  Column c(descriptor, w);
  for (int k = 0; k < n; ++k) c.add(v[k]);
  return c.field();
}

std::string fit_width(const char* descriptor, Widths w, double v) {
  return fit_width(descriptor, w, &v, 1);
}

std::string group(const std::vector<std::string>& fields, const char* before, const char* after) {
  if (fields.empty()) return "";
  const bool same = std::all_of(fields.begin(), fields.end(),
                                [&](const std::string& f) { return f == fields[0]; });
  const std::string before_s = before;
  const std::string after_s = after;
  if (same && fields.size() > 1) {
    const std::string n = std::to_string(fields.size());
    if (before_s.empty() && after_s.empty()) return n + fields[0];
    return n + "(" + before_s + fields[0] + after_s + ")";
  }
  std::string s;
  for (const std::string& f : fields) {
    if (!s.empty()) s += ",";
    s += before_s + f + after_s;
  }
  return s;
}

}  // namespace tabfit::io
