/*
 * Checks which paper system_paper picks: the name in PAPERSIZE, else the first name in the file
 * that PAPERCONF points to, else A4. The fixture clears both variables before a test and restores
 * them after it, so the caller's environment does not steer the cases.
 */
#include "output/paper_size.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "e2e.h"

namespace {

// In points, 72 to the inch: A4 is 210 by 297 mm, and 210 / 25.4 * 72 = 595.276; letter is 8.5 by
// 11 inches, so 612 by 792.
const PaperSize kA4 = {595.276, 841.89};
const PaperSize kLetter = {612, 792};

// Close enough for sizes printed to a few decimals.
constexpr double kSlack = 0.01;

// Sets PAPERSIZE and PAPERCONF for one case and puts them back after it.
class SystemPaper : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"PAPERSIZE", "PAPERCONF"}) {
      const char* value = std::getenv(name);
      // The value is copied, as getenv's pointer need not survive a later setenv or unsetenv;
      // was_set tells an empty variable from a missing one.
      saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const Saved& s : saved_) {
      if (s.was_set) {
        setenv(s.name, s.value.c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
  }

 private:
  struct Saved {
    const char* name;
    bool was_set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST_F(SystemPaper, ComesFromPapersizeElseTheFileElseA4) {
  Scratch s;
  // The comment, the empty line and the blanks around the name must be passed over, and the a4
  // further down must not win.
  s.write("papersize", "# the paper of this site\n\n   Letter  \n a4\n");
  s.write("comments", "# nothing but a comment\n");
  struct Case {
    const char* papersize;  // null: unset
    std::string paperconf;  // "": unset
    PaperSize expected;
  };
  const Case cases[] = {
      {"a4", "", kA4},
      {"letter", "", kLetter},
      {"LETTER", s.dir() + "/papersize", kLetter},
      {"", s.dir() + "/papersize", kLetter},  // an empty variable is no setting
      {nullptr, s.dir() + "/papersize", kLetter},
      {nullptr, s.dir() + "/comments", kA4},
      {nullptr, s.dir() + "/missing", kA4},
      {"legal", "", {612, 1008}},
      {"executive", "", {522, 756}},
      {"B5", "", {498.898, 708.661}},
      {"ledger", "", {792, 1224}},
      {"tabloid", "", {792, 1224}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.papersize != nullptr ? c.papersize : "(unset)") + ", " +
                 c.paperconf);
    // Both variables are written or cleared for every case, so none sees what the one before it
    // left.
    if (c.papersize != nullptr) setenv("PAPERSIZE", c.papersize, 1);
    if (c.papersize == nullptr) unsetenv("PAPERSIZE");
    setenv("PAPERCONF", c.paperconf.c_str(), 1);
    PaperSize got = system_paper();
    EXPECT_NEAR(got.width, c.expected.width, kSlack);
    EXPECT_NEAR(got.height, c.expected.height, kSlack);
  }
}

TEST_F(SystemPaper, AnUnknownNameEndsTheRun) {
  Scratch s;
  s.write("papersize", "A4x\n");
  struct Case {
    const char* papersize;
    std::string paperconf;
    std::string report;
  };
  // The report names the variable or the file that the name came from, and keeps the name's own
  // case.
  const Case cases[] = {
      {"a4x", "", error_report("Unknown paper size \"a4x\" in PAPERSIZE.")},
      {"", s.dir() + "/papersize",
       error_report("Unknown paper size \"A4x\" in " + s.dir() + "/papersize.")},
  };
  for (const Case& c : cases) {
    setenv("PAPERSIZE", c.papersize, 1);
    setenv("PAPERCONF", c.paperconf.c_str(), 1);
    testing::internal::CaptureStdout();
    EXPECT_THROW(system_paper(), EarlyEnd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
  }
}

}  // namespace
