// A small pool of threads that does numbered jobs, whose results the calling
// thread takes one after the other in their order. The pre-scan and the
// layout of a large file go through it range by range.

#ifndef QUIRLO_BASE_ORDERED_POOL_H_
#define QUIRLO_BASE_ORDERED_POOL_H_

#include <cstddef>
#include <functional>

// Runs work(k) for every k below jobs on up to threads threads of its own, and
// take(k) on the calling thread in the order of k, each once work(k) has
// returned. work(k) starts only after take(k - window) has returned, so that
// no more than window results wait at once; a result may live in slot
// k % window. When no thread can be had, the calling thread does the work
// itself. work must not throw. When take throws, no more work starts, the
// threads are joined and the exception goes on.
// REQUIRES: window >= 1.
void run_in_order(int threads, size_t jobs, size_t window, const std::function<void(size_t)>& work,
                  const std::function<void(size_t)>& take);

#endif  // QUIRLO_BASE_ORDERED_POOL_H_
