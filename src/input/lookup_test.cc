#include "input/lookup.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run/fatal.h"

namespace {

class LookupDir : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quirlo-lookup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  void touch(const std::string& name) const { std::ofstream(dir_ + "/" + name) << "x\n"; }

  // Files f00 to f(n-1), with a subdirectory and an output file of the
  // system beside them that the lookup passes over.
  void make_files(int n) const {
    for (int i = 0; i < n; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "f%02d", i);
      touch(name);
    }
    mkdir((dir_ + "/fdir").c_str(), 0700);
    touch("QUIRLO.ODD");
  }

  std::string dir_;
};

}  // namespace

TEST_F(LookupDir, SixtyFourMatchesAreAcceptedInNameOrder) {
  make_files(kMaxFound);
  FoundFile list[kMaxFound];
  ASSERT_EQ(find_input_files((dir_ + "/*").c_str(), list), kMaxFound);
  EXPECT_STREQ(list[0].name, "f00");
  EXPECT_STREQ(list[kMaxFound - 1].name, "f63");
}

TEST_F(LookupDir, ASixtyFifthMatchEndsTheRun) {
  make_files(kMaxFound + 1);
  FoundFile list[kMaxFound];
  testing::internal::CaptureStdout();
  EXPECT_THROW(find_input_files((dir_ + "/f*").c_str(), list), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n!*** ERROR ***! More than 64 files?\n\n");
}
