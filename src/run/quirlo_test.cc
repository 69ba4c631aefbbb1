#include "run/quirlo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// A run in a private directory of this process, its standard output captured.
class InProcessRun : public testing::Test {
 protected:
  static int run(std::vector<std::string> args) {
    std::vector<char*> argv = {const_cast<char*>("/nowhere/quirlo")};
    for (std::string& a : args)
      argv.push_back(a.data());
    testing::internal::CaptureStdout();
    int status = run_quirlo(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    return status;
  }

  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
};

// 30 lines a page, no margins, no header; the footer fails from page 10 on,
// whose number makes it one character too wide.
const char kConfig[] =
    "30\r\n30\r\n1\r\n0\r\n0\r\n0\r\n0\r\n8\r\nx\r\nx\r\nx\r\n"
    "12345678901234567890123456789\\page\r\n0\r\n0\r\n1\r\n";

}  // namespace

TEST_F(InProcessRun, AnEarlyEndLeavesNothingBehindForTheNextRun) {
  dir_.write("QUIRLO.CFG", kConfig);
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += std::string(28, 'x') + "\n";
  dir_.write("a.txt", text);
  EXPECT_EQ(run({"a.txt"}), 1);  // "xxer too wide" on page 10
  EXPECT_FALSE(dir_.exists("QUIRLO.OUT"));

  dir_.write("a.txt", "one line\n");
  EXPECT_EQ(run({"a.txt"}), 0);
  std::string blank28;
  for (int i = 0; i < 28; ++i)
    blank28 += "\r\n";
  EXPECT_EQ(dir_.read("QUIRLO.OUT"),
            "one line\r\n" + blank28 + "123456789012345678901234567891\r\n");
}
