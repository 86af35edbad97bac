/*
 * Spreads a counted job over threads that draw the next index from one shared atomic counter.
 */
#ifndef KESTREL_TESTS_FAULTS_SUPPORT_PARALLEL_MAP_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_PARALLEL_MAP_H_

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace kestrel {
namespace faults {

// work(0) … work(count - 1) on every processor; the results in that order.
template <typename Result>
std::vector<Result> parallelMap(size_t count, const std::function<Result(size_t)>& work) {
  // Sized before the threads start, so each result has its place and no element moves; Result
  // needs a default constructor.
  std::vector<Result> results(count);
  std::atomic<size_t> next{0};
  // hardware_concurrency may answer 0, hence at least one worker.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back([&] {
      for (size_t at = next++; at < count; at = next++) results[at] = work(at);
    });
  }
  // The threads hold references to the locals here, so they must end before the return.
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_PARALLEL_MAP_H_
