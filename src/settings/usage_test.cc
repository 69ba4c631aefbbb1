/*
 * Runs both usage functions with standard output captured and compares their texts and exit
 * statuses.
 */
#include "settings/usage.h"

#include <string>

#include <gtest/gtest.h>

#include "base/fatal.h"

namespace {

// What f prints on standard output, and the status it ends the run with.
template <typename F>
std::pair<std::string, ExitStatus> early_end(F f) {
  testing::internal::CaptureStdout();
  ExitStatus status = kExitOk;
  // Catching the early end here lets the capture that began above be closed below, before the next
  // call starts one of its own.
  try {
    f();
  } catch (const EarlyEnd& end) {
    status = end.status;
  }
  return {testing::internal::GetCapturedStdout(), status};
}

}  // namespace

TEST(ShowUsage, HelpPrintsTheSameTextAndEndsTheRunWell) {
  auto [help, help_status] = early_end([] { show_help(); });
  auto [usage, usage_status] = early_end([] { show_usage(); });
  EXPECT_EQ(help, usage);
  EXPECT_EQ(help.rfind("\nUsage:  quirlo [options] filename\n\n", 0), 0u) << help;
  EXPECT_EQ(help_status, kExitOk);
  EXPECT_EQ(usage_status, kExitUsage);
}
