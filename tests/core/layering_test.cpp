// The layers of the source tree: every #include "dir/..." of a file under
// src/ names its own directory or one the layer may use. The core is at the
// bottom, the job driver at the top; nothing includes upward, and tabfit-design
// stands apart but for the core (tabfit's limits, its quoting of text).
// tabfit-compare (src/compare) joins the design and the engine, and nothing
// includes it. The parts of a fit's document that both fitting commands
// write (src/document) stand on the statistics alone. f2c.h reaches only
// src/io. The numerical modules (stats, fit, boot) and the engine print
// nothing: the record layer is not theirs to use.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::map<std::string, std::set<std::string>> kMayUse = {
    {"core", {}},
    {"io", {"core"}},
    {"stats", {"core"}},
    {"fit", {"core"}},
    {"input", {"core", "io"}},
    {"engine", {"core", "stats", "fit"}},
    {"report", {"core", "io", "stats"}},
    {"boot", {"core", "stats", "fit", "engine"}},
    {"document", {"core", "stats"}},
    {"driver", {"core", "io", "stats", "fit", "engine", "input", "report", "boot", "document"}},
    {"design", {"core"}},
    {"compare", {"core", "io", "stats", "fit", "engine", "design", "document"}},
};

std::vector<std::string> files_of(const std::string& dir) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string f = e->d_name;
      if (f.size() > 2 && (f.rfind(".h") == f.size() - 2 || f.rfind(".cpp") == f.size() - 4)) {
        files.push_back(dir + "/" + f);
      }
    }
    closedir(d);
  }
  return files;
}

// The directory of each project include of a file, and whether it includes f2c.h.
std::vector<std::string> included_dirs(const std::string& path, bool& f2c) {
  std::vector<std::string> dirs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#include", 0) != 0) continue;
    if (line.find("<f2c.h>") != std::string::npos) f2c = true;
    const std::size_t q = line.find('"');
    const std::size_t slash = line.find('/', q + 1);
    if (q == std::string::npos || slash == std::string::npos) continue;
    dirs.push_back(line.substr(q + 1, slash - q - 1));
  }
  return dirs;
}

TEST(Layering, NoIncludeRunsUpward) {
  const std::string src = std::string(TABFIT_SOURCE_DIR) + "/src";
  int files = 0;
  for (const auto& [layer, may_use] : kMayUse) {
    for (const std::string& path : files_of(src + "/" + layer)) {
      ++files;
      bool f2c = false;
      for (const std::string& dir : included_dirs(path, f2c)) {
        EXPECT_TRUE(dir == layer || may_use.count(dir) == 1) << path << " includes " << dir;
      }
      EXPECT_TRUE(!f2c || layer == "io") << path << " includes f2c.h";
    }
  }
  EXPECT_GT(files, 40);

  // Every directory of src/ is a layer of the table.
  DIR* d = opendir(src.c_str());
  ASSERT_NE(d, nullptr);
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name.find('.') != std::string::npos) continue;
    EXPECT_EQ(kMayUse.count(name), 1u) << "src/" << name << " has no place among the layers";
  }
  closedir(d);
}

}  // namespace
