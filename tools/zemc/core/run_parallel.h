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

// Calls each(i) for i in [0, count) on `jobs` threads, `chunk` items at a
// time to a thread (each item's work being too small for one of its own).
void run_chunks(std::size_t count, std::size_t chunk, int jobs, const std::function<void(std::size_t)>& each);

// The threads a job may use: one per core.
int core_count();

}  // namespace zemc
