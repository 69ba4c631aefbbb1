/*
 * Runs the routines that end a run in-process: early_end calls one with standard output captured
 * and turns the EarlyEnd it throws into a pair of report and status, which the tests compare with
 * the exact text.
 */
#include "base/fatal.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The report and status of one early end.
template <typename F>
std::pair<std::string, ExitStatus> early_end(F f) {
  testing::internal::CaptureStdout();
  // Also the status of an f that returns, so kExitOk alone does not show that anything was thrown.
  ExitStatus status = kExitOk;
  try {
    f();
  } catch (const EarlyEnd& end) {
    status = end.status;
  }
  return {testing::internal::GetCapturedStdout(), status};
}

}  // namespace

TEST(FatalError, MessageIsPrintedWholeHoweverLong) {
  // Longer than any buffer a message could have been formatted into.
  for (size_t length : {80, 81, 140, 9000}) {
    // The message is 14 bytes longer than the name: 80, 81 and 140 fit the 1024 bytes of
    // report_message, 9000 goes through its heap copy.
    std::string m(length, 'a');
    m.back() = 'z';
    auto [out, status] = early_end([&] { fatal_error("Can't open \"%s\".", m.c_str()); });
    EXPECT_EQ(out, "\n!*** ERROR ***! Can't open \"" + m + "\".\n\n") << "length " << length;
    EXPECT_EQ(status, kExitFatal);
  }
}

TEST(ShowVersion, EndsTheRunWell) {
  auto [version, version_status] = early_end([] { show_version(); });
  EXPECT_EQ(version, "quirlo 1.4\n");
  EXPECT_EQ(version_status, kExitOk);
}

TEST(FatalError, FormatsItsArguments) {
  auto [out, status] = early_end([] { fatal_error("Line %d in %s.", 3, "x.cfg"); });
  EXPECT_EQ(out, "\n!*** ERROR ***! Line 3 in x.cfg.\n\n");
}

TEST(RequireMemory, EndsTheRunOnlyForNull) {
  int x;
  auto [quiet, ok] = early_end([&] { require_memory(&x); });
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(ok, kExitOk);
  auto [out, status] = early_end([] { require_memory(nullptr); });
  EXPECT_EQ(out, "\n!*** ERROR ***! Insufficient memory.\n\n");
  EXPECT_EQ(status, kExitFatal);
}
