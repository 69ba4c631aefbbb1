/*
 * Worker threads claim job numbers in rising order, run the jobs outside the lock and mark them
 * done, while the calling thread waits for each job in turn, takes its result and so moves the
 * window on. Both sides wait on one condition variable over the state in Pool.
 */
#include "base/ordered_pool.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Pool {
  size_t jobs;
  size_t window;
  const std::function<void(size_t)>* work;
  std::mutex lock;
  std::condition_variable changed;
  size_t next = 0;   // the next job to start
  size_t taken = 0;  // jobs whose results were taken
  std::vector<bool> done;
  bool stop = false;
};

void serve(Pool* pool) {
  for (;;) {
    size_t k;
    {
      std::unique_lock<std::mutex> hold(pool->lock);
      pool->changed.wait(hold, [pool] {
        // With window 3 and taken 0, jobs 0 to 2 may start; job 3 waits until take(0) has
        // returned.
        return pool->stop || pool->next >= pool->jobs || pool->next < pool->taken + pool->window;
      });
      if (pool->stop || pool->next >= pool->jobs) return;
      k = pool->next++;
    }
    (*pool->work)(k);
    {
      std::lock_guard<std::mutex> hold(pool->lock);
      pool->done[k] = true;
    }
    // Workers and the taking thread wait on the same variable, so waking just one could wake the
    // wrong one.
    pool->changed.notify_all();
  }
}

void stop_and_join(Pool& pool, std::vector<std::thread>& threads) {
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.stop = true;
  }
  pool.changed.notify_all();
  for (std::thread& t : threads)
    t.join();
}

void take_all(Pool& pool, bool alone, const std::function<void(size_t)>& take) {
  for (size_t k = 0; k < pool.jobs; ++k) {
    if (alone) {
      (*pool.work)(k);
    } else {
      std::unique_lock<std::mutex> hold(pool.lock);
      pool.changed.wait(hold, [&pool, k] { return static_cast<bool>(pool.done[k]); });
    }
    take(k);
    {
      std::lock_guard<std::mutex> hold(pool.lock);
      // Counted only after take has returned, since job k + window may then reuse the slot of k.
      pool.taken = k + 1;
    }
    pool.changed.notify_all();
  }
}

}  // namespace

void run_in_order(int threads, size_t jobs, size_t window, const std::function<void(size_t)>& work,
                  const std::function<void(size_t)>& take) {
  Pool pool;
  pool.jobs = jobs;
  pool.window = window;
  pool.work = &work;
  pool.done.assign(jobs, false);
  std::vector<std::thread> started;
  try {
    for (int i = 0; i < threads; ++i)
      started.emplace_back(serve, &pool);
  } catch (const std::system_error&) {
    // Fewer threads do the same work; none leaves it to this one.
  }
  try {
    take_all(pool, started.empty(), take);
  } catch (...) {
    // The threads use pool, a local here, and must end before it does; a job already running is
    // finished first.
    stop_and_join(pool, started);
    throw;
  }
  stop_and_join(pool, started);
}
