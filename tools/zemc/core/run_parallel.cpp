// See run_parallel.h.
#include "run_parallel.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace zemc {

// Threads draw indexes from one shared counter, so a slow item holds up only its own thread. The
// calling thread works too, and the call returns once the others have joined.
void run_parallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t)>& progress) {
  std::atomic<std::size_t> next{0};
  std::mutex report;
  std::size_t done = 0;
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      work(i);
      if (!progress) continue;
      const std::lock_guard lock(report);
      progress(++done);
    }
  };
  const auto n = static_cast<std::size_t>(std::max(1, jobs));
  // Declared after the state the workers capture, so the threads join before it is destroyed.
  std::vector<std::jthread> threads;
  // Starts at 1 for the caller: 8 jobs and 3 items start 2 threads.
  for (std::size_t t = 1; t < std::min(n, count); ++t) threads.emplace_back(worker);
  worker();
}

void run_chunks(std::size_t count, std::size_t chunk, int jobs, const std::function<void(std::size_t)>& each) {
  chunk = std::max<std::size_t>(chunk, 1);
  // Rounds up: 10 items by 4 make 3 chunks, the last holding 8 and 9.
  run_parallel((count + chunk - 1) / chunk, jobs, [&](std::size_t c) {
    for (std::size_t i = c * chunk; i < std::min(count, (c + 1) * chunk); ++i) each(i);
  });
}

int core_count() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace zemc
