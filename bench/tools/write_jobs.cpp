// tabfit-bench-writejobs DIR: writes the job scripts of the benchmark problems
// (bench/problems.h) into DIR, each with a 2 x 2 collapse, its odds ratio and
// proportion, and 1000 bootstrap samples. The scripts in bench/jobs/ were
// written by it; run it again after a change of the problems.
#include <cstdio>
#include <string>

#include "problems.h"

namespace {

using tabfit::bench::Problem;

// Each line ends after 20 values and again after the last, so 45 values give lines of 20, 20 and
// 5; with n of 0 nothing is written, not even a newline.
void write_ints(std::FILE* f, const int* v, int n) {
  for (int i = 0; i < n; ++i)
    std::fprintf(f, "%d%s", v[i], (i % 20 == 19 || i == n - 1) ? "\n" : " ");
}

// Replaces any earlier script of the same name. The directory must already exist, since fopen
// creates none.
bool write_job(const std::string& dir, const Problem& p, const char* what) {
  const std::string path = dir + "/" + p.name + ".tab";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "! Bench: %s\n", what);
  std::fprintf(f, "! Written by tabfit-bench-writejobs from bench/problems.h.\n");
  std::fprintf(f, "model %d %d\n", p.nx, p.npar);
  for (int i = 0; i < p.nx; ++i) {
    // The matrix is stored by columns, kLd apart, so stepping k along a fixed i writes one cell's
    // row per line.
    for (int k = 0; k < p.npar; ++k) {
      std::fprintf(f, "%.10g%s", p.c[k * tabfit::bench::kLd + i], k == p.npar - 1 ? "\n" : " ");
    }
  }
  std::fprintf(f, "data %d\n", p.nj);
  for (int j = 0; j < p.nj; ++j) {
    std::fprintf(f, "%.0f%s", p.obs[j], (j % 10 == 9 || j == p.nj - 1) ? "\n" : " ");
  }
  // The filter counts from 1. Unequal sizes settle it without a scan: 100 cells in 50 observed
  // always get a cells line.
  bool identity = p.nx == p.nj;
  for (int i = 0; i < p.nx && identity; ++i) identity = p.filter[i] == i + 1;
  if (!identity) {
    std::fprintf(f, "cells %d\n", p.nx);
    write_ints(f, p.filter, p.nx);
  }
  // One entry per complete cell, so nx of them even where the data line has only nj.
  std::fprintf(f, "collapse %d\n", p.nx);
  write_ints(f, p.scatter, p.nx);
  std::fprintf(f, "oddsratio 1 2 3 4\n");
  std::fprintf(f, "prop 1 2\n");
  std::fprintf(f, "boot 1000\n");
  // Buffered output may fail only when flushed here, for instance on a full disk.
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tabfit-bench-writejobs DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // A second title line carries its own "! ", as write_job marks only the first. The && stops at
  // the first failure, leaving later scripts unwritten.
  bool ok = write_job(dir, tabfit::bench::complete_100x20(),
                      "complete 10 x 10 table, independence and a linear-by-linear\n"
                      "! association: 100 cells, 20 parameters.") &&
            write_job(dir, tabfit::bench::incomplete_100in50(),
                      "10 x 10 complete table observed with adjacent columns\n"
                      "! summed in pairs: 100 complete cells in 50 observed cells, main\n"
                      "! effects and 11 block interactions, 30 parameters.") &&
            write_job(dir, tabfit::bench::complete_100x99(),
                      "complete 10 x 10 table, the saturated model less one\n"
                      "! interaction: 100 cells, 99 parameters.");
  if (!ok) std::fprintf(stderr, "tabfit-bench-writejobs: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
