/*
 * Divides rows into blocks and runs a function on them over several threads, the calling one
 * included. The division depends on the sizes alone, not on the threads, so results kept per block
 * can be combined identically for any thread count. Threads take block numbers from a shared
 * counter, so blocks may finish in any order.
 */
#include "core/blocks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace tabfit {

Blocks make_blocks(std::size_t rows, std::size_t partial_doubles) {
  Blocks b;
  b.rows = rows;
  const std::size_t bytes = std::max<std::size_t>(1, partial_doubles) * sizeof(double);
  const std::size_t most = std::max<std::size_t>(1, kPartialBudget / bytes);
  const std::size_t wanted = std::max<std::size_t>(1, (rows + kBlockRows - 1) / kBlockRows);
  const std::size_t count = std::min(wanted, most);
  b.size = std::max<std::size_t>(1, (rows + count - 1) / count);
  // Counted again, since rounding the size up can leave fewer blocks: 10 rows in 6 wanted blocks
  // give size 2, hence 5.
  b.count = rows == 0 ? 0 : (rows + b.size - 1) / b.size;
  return b;
}

void for_blocks(const Blocks& blocks, int threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto worker = [&] {
    for (std::size_t b = next++; b < blocks.count; b = next++) {
      if (failed) return;
      try {
        work(b);
      } catch (...) {
        // Only the first thread to set the flag stores its exception, which is read after the
        // joins.
        if (!failed.exchange(true)) failure = std::current_exception();
        return;
      }
    }
  };
  const std::size_t wanted =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(1, threads)), blocks.count);
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < wanted; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // the threads started, and this one, do the rest
    }
  }
  worker();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

int default_threads() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void for_each_index(std::size_t n, int threads, const std::function<void(std::size_t)>& work) {
  Blocks each;
  each.rows = n;
  each.size = 1;
  each.count = n;
  for_blocks(each, threads, work);
}

}  // namespace tabfit
