/*
 * Runs run_in_order with jobs that only count and record, then checks the order of the takes, the
 * window and the stop after a failing take.
 */
#include "base/ordered_pool.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What the jobs saw: take's order, and how far work ran ahead of it.
struct Trace {
  std::atomic<size_t> taken{0};
  std::atomic<size_t> started{0};
  std::atomic<bool> ahead_of_window{false};
  std::vector<size_t> order;
};

void run_traced(Trace& t, int threads, size_t jobs, size_t window, size_t throw_at = SIZE_MAX) {
  run_in_order(
      threads, jobs, window,
      [&](size_t k) {
        ++t.started;
        // t.taken rises inside take, before the pool counts the job, so it is never behind the
        // pool's count and this raises no false alarm.
        if (k >= t.taken + window) t.ahead_of_window = true;
      },
      [&](size_t k) {
        if (k == throw_at) throw std::runtime_error("take");
        t.order.push_back(k);
        ++t.taken;
      });
}

}  // namespace

TEST(RunInOrder, TakesEveryJobInOrderWithinTheWindow) {
  for (int threads : {0, 1, 4}) {
    Trace t;
    run_traced(t, threads, 500, 3);
    std::vector<size_t> want(500);
    for (size_t k = 0; k < want.size(); ++k)
      want[k] = k;
    EXPECT_EQ(t.order, want) << threads << " threads";
    EXPECT_FALSE(t.ahead_of_window) << threads << " threads";
  }
}

TEST(RunInOrder, ATakeThatThrowsStopsTheWork) {
  Trace t;
  EXPECT_THROW(run_traced(t, 4, 10000, 3, 10), std::runtime_error);
  EXPECT_EQ(t.order.size(), 10u);
  // Takes 0 to 9 returned, so only jobs 0 to 12 could start before take(10) threw.
  EXPECT_LE(t.started, 10u + 3u);
}
