#include "base/fatal.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The report and status of one early end.
template <typename F>
std::pair<std::string, ExitStatus> early_end(F f) {
  testing::internal::CaptureStdout();
  ExitStatus status = kExitOk;
  try {
    f();
  } catch (const EarlyEnd& end) {
    status = end.status;
  }
  return {testing::internal::GetCapturedStdout(), status};
}

}  // namespace

TEST(FatalError, MessageIsCutAfterItsEightiethCharacter) {
  std::string m80(80, 'a');
  std::string m81 = m80 + "b";
  std::string m140 = m80 + std::string(60, 'c');
  for (const std::string& m : {m80, m81, m140}) {
    auto [out, status] = early_end([&] { fatal_error("%s", m.c_str()); });
    EXPECT_EQ(out, "\n!*** ERROR ***! " + m80 + "\n\n");
    EXPECT_EQ(status, kExitFatal);
  }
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
