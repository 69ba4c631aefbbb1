#include "input/lookup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/fatal.h"
#include "e2e.h"

namespace {

// The program's own outputs, which the driver leaves out.
const char* const kLeaveOut[] = {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD", nullptr};

class FindInputFiles : public testing::Test {
 protected:
  std::string in(const std::string& name) const { return dir_.dir() + "/" + name; }

  void mkdir_in(const std::string& name) const { ASSERT_EQ(mkdir(in(name).c_str(), 0755), 0); }

  // The names found, in the order of the list.
  std::vector<std::string> found(const std::string& pattern) {
    FoundFile list[kMaxFound];
    int n = find_input_files(pattern.c_str(), kLeaveOut, list);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
      names.push_back(list[i].name);
    return names;
  }

  Scratch dir_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(FindInputFiles, LeavesOutTheOutputFilesInAnyCase) {
  mkdir_in("sub");
  const char* outputs[] = {"QUIRLO.OUT", "quirlo.out", "Quirlo.Evn",
                           "QUIRLO.EVN", "quirlo.odd", "qUIRLO.oDD"};
  for (const char* name : outputs) {
    dir_.write(std::string("sub/") + name, "text\n");
    EXPECT_EQ(found(in("sub/") + name), Names{}) << name;
  }
  // Names that only look like them are ordinary files.
  for (const char* name : {"QUIRLO.OUTX", "XQUIRLO.OUT", "QUIRLO.OU", "QUIRLO.CFG", "QUIRLO_OUT"}) {
    dir_.write(std::string("sub/") + name, "text\n");
    EXPECT_EQ(found(in("sub/") + name), Names{name});
  }
  EXPECT_EQ(found(in("sub/*")),
            (Names{"QUIRLO.CFG", "QUIRLO.OU", "QUIRLO.OUTX", "QUIRLO_OUT", "XQUIRLO.OUT"}));
}

TEST_F(FindInputFiles, FindsRegularFilesOnly) {
  mkdir_in("d");
  dir_.write("d/plain.txt", "text\n");
  dir_.write("d/.dotfile", "text\n");
  mkdir_in("d/adir");
  ASSERT_EQ(mkfifo(in("d/afifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("plain.txt", in("d/tofile").c_str()), 0);
  ASSERT_EQ(symlink("nothing-here", in("d/dangling").c_str()), 0);
  ASSERT_EQ(symlink("adir", in("d/todir").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", in("d/todevice").c_str()), 0);

  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  std::string sock_path = in("d/asocket");
  bool have_socket = sock_path.size() < sizeof addr.sun_path;
  if (have_socket) {
    sock_path.copy(addr.sun_path, sock_path.size());
    have_socket = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  close(sock);

  struct {
    const char* name;
    bool is_found;
  } samples[] = {
      {"plain.txt", true}, {".dotfile", true},  {"tofile", true},
      {"adir", false},     {"afifo", false},    {"dangling", false},
      {"todir", false},    {"todevice", false}, {"missing", false},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(found(in("d/") + s.name), s.is_found ? Names{s.name} : Names{}) << s.name;
  }
  EXPECT_EQ(found(in("d/*")), (Names{".dotfile", "plain.txt", "tofile"}));
  if (have_socket) {
    EXPECT_EQ(found(in("d/asocket")), Names{});
  }
}

TEST_F(FindInputFiles, SortsByteWise) {
  mkdir_in("s");
  for (const char* name : {"b.txt", "a.txt", "B.TXT", "A.TXT", "ab", "a", "_x", "~y", "1",
                           "\xe4.txt", "Z", "a.txt~"}) {
    dir_.write(std::string("s/") + name, "x\n");
  }
  EXPECT_EQ(found(in("s/*")), (Names{"1", "A.TXT", "B.TXT", "Z", "_x", "a", "a.txt", "a.txt~", "ab",
                                     "b.txt", "~y", "\xe4.txt"}));
}

TEST_F(FindInputFiles, MatchesStarAndQuestionMarkInOneDirectory) {
  mkdir_in("w");
  mkdir_in("w/x.txt.d");
  for (const char* name : {"a.txt", "bb.txt", "c.doc", "d.txt.bak", "QUIRLO.OUT"}) {
    dir_.write(std::string("w/") + name, "x\n");
  }
  EXPECT_EQ(found(in("w/*.txt")), (Names{"a.txt", "bb.txt"}));
  EXPECT_EQ(found(in("w/?.txt")), (Names{"a.txt"}));
  EXPECT_EQ(found(in("w/*.*")), (Names{"a.txt", "bb.txt", "c.doc", "d.txt.bak"}));
  EXPECT_EQ(found(in("w/QUIRLO.*")), Names{});
  EXPECT_EQ(found(in("w/*.x")), Names{});
}

TEST_F(FindInputFiles, SixtyFourMatchesAndNoMore) {
  mkdir_in("many");
  char name[32];
  for (int i = 0; i < 64; ++i) {
    std::snprintf(name, sizeof name, "many/f%02d.txt", i);
    dir_.write(name, "x\n");
  }
  // Output files and directories are not matches and do not count.
  dir_.write("many/QUIRLO.OUT", "x\n");
  dir_.write("many/quirlo.evn", "x\n");
  mkdir_in("many/g.dir");
  FoundFile list[kMaxFound];
  ASSERT_EQ(find_input_files(in("many/*").c_str(), kLeaveOut, list), 64);
  EXPECT_STREQ(list[0].name, "f00.txt");
  EXPECT_STREQ(list[63].name, "f63.txt");

  dir_.write("many/f64.txt", "x\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(find_input_files(in("many/*").c_str(), kLeaveOut, list), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n!*** ERROR ***! More than 64 files?\n\n");
}

TEST_F(FindInputFiles, MissingDirectoryGivesNothing) {
  EXPECT_EQ(found(in("nodir/a.txt")), Names{});
  EXPECT_EQ(found(in("nodir/*")), Names{});
  dir_.write("file", "x\n");
  EXPECT_EQ(found(in("file/a.txt")), Names{}) << "a file in place of the directory";
}

TEST_F(FindInputFiles, BackslashAndColonAreOrdinaryCharacters) {
  mkdir_in("a");
  dir_.write("a/b.txt", "x\n");
  dir_.write("c", "x\n");
  CurrentDir here(dir_.dir());
  EXPECT_EQ(found("a\\b.txt"), Names{}) << "no directory a";
  EXPECT_EQ(found("c:x.txt"), Names{}) << "no drive c";
  dir_.write("a\\b.txt", "x\n");
  dir_.write("c:x.txt", "x\n");
  EXPECT_EQ(found("a\\b.txt"), Names{"a\\b.txt"});
  EXPECT_EQ(found("c:x.txt"), Names{"c:x.txt"});
  EXPECT_EQ(found("./c:x.txt"), Names{"c:x.txt"});
  dir_.write("a/c:\\d.txt", "x\n");
  EXPECT_EQ(found("a/c:\\d.txt"), Names{"c:\\d.txt"});
  EXPECT_EQ(found("a.txt"), Names{});
}

TEST_F(FindInputFiles, RecordsTheModificationTimeInDosForm) {
  const char* old_tz = std::getenv("TZ");
  std::string saved_tz = old_tz != nullptr ? old_tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct {
    time_t mtime;
    int year, month, day, hour, minute;
  } samples[] = {
      {857151910, 1997, 2, 28, 17, 45},    // Feb/28/1997, 17:45:10
      {315532800, 1980, 1, 1, 0, 0},       // the first moment DOS can show
      {0, 1980, 1, 1, 0, 0},               // 1970: clamped up
      {4354819199, 2107, 12, 31, 23, 59},  // Dec/31/2107, 23:59:59
      {4354819200, 2107, 12, 31, 23, 59},  // 2108: clamped down
      {7258118400, 2107, 12, 31, 23, 59},  // 2200
  };
  for (const auto& s : samples) {
    dir_.write("t.txt", "x\n");
    timeval times[2] = {{s.mtime, 0}, {s.mtime, 0}};
    ASSERT_EQ(utimes(in("t.txt").c_str(), times), 0);
    FoundFile list[kMaxFound];
    ASSERT_EQ(find_input_files(in("t.txt").c_str(), kLeaveOut, list), 1);
    EXPECT_EQ(list[0].date, ((s.year - 1980) << 9) | (s.month << 5) | s.day) << s.mtime;
    EXPECT_EQ(list[0].time >> 5, (s.hour << 6) | s.minute) << s.mtime;
  }
  if (old_tz != nullptr) {
    setenv("TZ", saved_tz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
