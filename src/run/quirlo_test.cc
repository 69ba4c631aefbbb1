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

TEST_F(InProcessRun, EveryRunNumbersItsLinesFromOne) {
  Config c;
  c.Numbered = "1";
  c.UseHeader = c.UseFooter = "0";
  c.TopMargin = c.BottomMargin = "0";
  c.OddMargin = "0";
  dir_.write("QUIRLO.CFG", c.text());
  dir_.write("long.txt", repeat("line\n", 12));
  dir_.write("a.txt", "one\ntwo\n");
  ASSERT_EQ(run({"long.txt"}), 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(run({"a.txt"}), 0);
    std::vector<std::string> lines = lines_of(dir_.read("QUIRLO.OUT"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1  one") << "run " << i + 2;
    EXPECT_EQ(lines[1], "2  two") << "run " << i + 2;
  }
}
