// The program carries the reference BLAS in itself: its dynamic section names
// no shared BLAS or LAPACK, so no BLAS alternative of the system can change
// how the decomposition rounds. Read from the built binary's ELF headers.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::testing {
namespace {

template <typename T>
bool read_at(const std::string& file, std::size_t offset, T& out) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, file.data() + offset, sizeof(T));
  return true;
}

// The DT_NEEDED entries of a 64-bit ELF file, found through its section
// headers (the .dynamic section and the string table it links to).
::testing::AssertionResult needed_libraries(const std::string& path,
                                            std::vector<std::string>& needed) {
  const std::string file = read_file(path);
  Elf64_Ehdr eh{};
  if (!read_at(file, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64)
    return ::testing::AssertionFailure() << path << " is not a 64-bit ELF file";
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (!read_at(file, eh.e_shoff + i * eh.e_shentsize, sections[i]))
      return ::testing::AssertionFailure() << "section header " << i << " lies beyond the file";
  for (const Elf64_Shdr& dyn : sections) {
    if (dyn.sh_type != SHT_DYNAMIC) continue;
    if (dyn.sh_link >= sections.size())
      return ::testing::AssertionFailure() << "the dynamic section links to no string table";
    const Elf64_Shdr& strtab = sections[dyn.sh_link];
    for (std::size_t off = 0; off + sizeof(Elf64_Dyn) <= dyn.sh_size; off += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d{};
      if (!read_at(file, dyn.sh_offset + off, d))
        return ::testing::AssertionFailure() << "the dynamic section lies beyond the file";
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag != DT_NEEDED) continue;
      const std::size_t at = strtab.sh_offset + d.d_un.d_val;
      if (d.d_un.d_val >= strtab.sh_size || at >= file.size())
        return ::testing::AssertionFailure() << "a needed library's name lies beyond its table";
      needed.emplace_back(file.c_str() + at);
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << path << " has no dynamic section";
}

TEST(Linkage, NoSharedBlasOrLapack) {
  std::vector<std::string> needed;
  ASSERT_TRUE(needed_libraries(TABFIT_BINARY, needed));
  // The reader found the entries at all: the program needs the C library.
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  for (std::string name : needed) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // libblas, libcblas, libopenblas, libflexiblas, libblis, ATLAS, MKL, LAPACK.
    for (const char* part : {"blas", "blis", "atlas", "mkl", "lapack"})
      EXPECT_EQ(name.find(part), std::string::npos) << "the program needs " << name;
  }
}

}  // namespace
}  // namespace tabfit::testing
