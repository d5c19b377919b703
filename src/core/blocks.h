// Sums over the rows of a design split into fixed blocks of consecutive
// rows: each block is summed on its own, in row order, and the blocks'
// partial sums are added in block order, so the result has the same bits
// whatever the number of threads. The blocks depend on the sizes alone.
#ifndef TABFIT_CORE_BLOCKS_H
#define TABFIT_CORE_BLOCKS_H

#include <cstddef>
#include <functional>

namespace tabfit {

struct Blocks {
  std::size_t rows = 0;
  std::size_t size = 1;   // rows of every block but the last
  std::size_t count = 0;  // blocks
  std::size_t first(std::size_t b) const { return b * size; }
  std::size_t last(std::size_t b) const { return b + 1 == count ? rows : (b + 1) * size; }
};

// Blocks of rows whose partial sums take partial_doubles doubles each: at
// least kBlockRows rows a block (but for the last), and as many blocks as
// their partial sums allow within kPartialBudget bytes.
constexpr std::size_t kBlockRows = 8192;
constexpr std::size_t kPartialBudget = std::size_t{1} << 29;
Blocks make_blocks(std::size_t rows, std::size_t partial_doubles);

// Calls work(b) for every block b, on up to threads threads (the calling
// thread among them). A thread that cannot be started leaves its blocks to
// the others; every block is done once, whatever the threads.
void for_blocks(const Blocks& blocks, int threads, const std::function<void(std::size_t)>& work);

// The threads of a fit that was not given its number: one a core.
int default_threads();

// Calls work(i) for every i in 0..n-1 (each once, in no set order), on up to
// threads threads; for work whose every call writes only its own results.
void for_each_index(std::size_t n, int threads, const std::function<void(std::size_t)>& work);

}  // namespace tabfit

#endif
