// Work spread over threads: the importers' formatting and the compiler's
// cutting of texts into words.
#pragma once

#include <cstddef>
#include <functional>

namespace zemc {

// Calls work(i) for i in [0, count) on `jobs` threads, and progress(done)
// after each from one thread at a time (when given).
void run_parallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t)>& progress = {});

// The threads a job may use: one per core.
int core_count();

}  // namespace zemc
