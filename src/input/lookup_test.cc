/*
 * Checks the input file lookup against real directory entries: each test builds files, links or
 * special files in a scratch directory and asks for them by path. The fixture's found gives only
 * the yes or no, with the same list of left-out names each time. The last test calls
 * find_input_file itself, because it needs the recorded date and time.
 */
#include "input/lookup.h"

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

#include "e2e.h"

namespace {

// The program's own outputs, which the driver leaves out.
const char* const kLeaveOut[] = {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD", nullptr};

class FindInputFiles : public testing::Test {
 protected:
  std::string in(const std::string& name) const { return dir_.dir() + "/" + name; }

  // A failed ASSERT returns from this helper only; the test that called it goes on.
  void mkdir_in(const std::string& name) const { ASSERT_EQ(mkdir(in(name).c_str(), 0755), 0); }

  bool found(const std::string& path) {
    FoundFile f;
    return find_input_file(path.c_str(), kLeaveOut, &f);
  }

  Scratch dir_;
};

}  // namespace

TEST_F(FindInputFiles, LeavesOutTheOutputFilesInAnyCase) {
  mkdir_in("sub");
  const char* outputs[] = {"QUIRLO.OUT", "quirlo.out", "Quirlo.Evn",
                           "QUIRLO.EVN", "quirlo.odd", "qUIRLO.oDD"};
  for (const char* name : outputs) {
    // The files lie in a subdirectory, so the names match the list only if the directory part is
    // taken off first.
    dir_.write(std::string("sub/") + name, "text\n");
    EXPECT_FALSE(found(in("sub/") + name)) << name;
  }
  // Names that only look like them are ordinary files.
  for (const char* name : {"QUIRLO.OUTX", "XQUIRLO.OUT", "QUIRLO.OU", "QUIRLO.CFG", "QUIRLO_OUT"}) {
    // Each name is close to a left-out one, such as one letter longer or shorter, so a comparison
    // of prefixes or suffixes alone would fail here.
    dir_.write(std::string("sub/") + name, "text\n");
    EXPECT_TRUE(found(in("sub/") + name)) << name;
  }
}

TEST_F(FindInputFiles, FindsRegularFilesOnly) {
  mkdir_in("d");
  dir_.write("d/plain.txt", "text\n");
  dir_.write("d/.dotfile", "text\n");
  mkdir_in("d/adir");
  // Opening a FIFO for reading waits for a writer, so a lookup that opened the path instead of
  // asking for its type would hang here.
  ASSERT_EQ(mkfifo(in("d/afifo").c_str(), 0644), 0);
  // Relative targets count from the directory of the link, so this one leads to d/plain.txt.
  ASSERT_EQ(symlink("plain.txt", in("d/tofile").c_str()), 0);
  ASSERT_EQ(symlink("nothing-here", in("d/dangling").c_str()), 0);
  ASSERT_EQ(symlink("adir", in("d/todir").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", in("d/todevice").c_str()), 0);

  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  std::string sock_path = in("d/asocket");
  // A socket address has room for a short path only. In a deep scratch directory the name may not
  // fit, and the socket is then left out of the test; the strict comparison keeps a byte for the
  // final zero.
  bool have_socket = sock_path.size() < sizeof addr.sun_path;
  if (have_socket) {
    sock_path.copy(addr.sun_path, sock_path.size());
    have_socket = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  // Closing the socket leaves its name in the directory, which is all the lookup needs.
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
    EXPECT_EQ(found(in("d/") + s.name), s.is_found) << s.name;
  }
  if (have_socket) {
    EXPECT_FALSE(found(in("d/asocket")));
  }
}

// The shell expands patterns; what reaches the program is a name, whatever
// characters it holds.
TEST_F(FindInputFiles, AnArgumentIsANameNotAPattern) {
  mkdir_in("w");
  for (const char* name : {"a.txt", "bb.txt", "why?.txt", "*"}) {
    dir_.write(std::string("w/") + name, "x\n");
  }
  // As patterns both of these would match a.txt, but no file bears such a name.
  EXPECT_FALSE(found(in("w/*.txt")));
  EXPECT_FALSE(found(in("w/?.txt")));
  EXPECT_TRUE(found(in("w/why?.txt")));
  EXPECT_TRUE(found(in("w/*")));
}

TEST_F(FindInputFiles, MissingDirectoryGivesNothing) {
  EXPECT_FALSE(found(in("nodir/a.txt")));
  dir_.write("file", "x\n");
  EXPECT_FALSE(found(in("file/a.txt"))) << "a file in place of the directory";
  // Nothing follows the slash, so the name itself is empty.
  EXPECT_FALSE(found(in("nodir/")));
}

TEST_F(FindInputFiles, BackslashAndColonAreOrdinaryCharacters) {
  mkdir_in("a");
  dir_.write("a/b.txt", "x\n");
  dir_.write("c", "x\n");
  CurrentDir here(dir_.dir());
  // The files a/b.txt and c exist by now, so taking the backslash for a separator would find one
  // here. Files with these very names are written only afterwards.
  EXPECT_FALSE(found("a\\b.txt")) << "no directory a";
  EXPECT_FALSE(found("c:x.txt")) << "no drive c";
  dir_.write("a\\b.txt", "x\n");
  dir_.write("c:x.txt", "x\n");
  EXPECT_TRUE(found("a\\b.txt"));
  EXPECT_TRUE(found("c:x.txt"));
  EXPECT_TRUE(found("./c:x.txt"));
  dir_.write("a/c:\\d.txt", "x\n");
  EXPECT_TRUE(found("a/c:\\d.txt"));
  EXPECT_FALSE(found("a.txt"));
}

TEST_F(FindInputFiles, RecordsTheModificationTimeInDosForm) {
  const char* old_tz = std::getenv("TZ");
  // Copied because setenv may overwrite the string that getenv pointed to. Whether old_tz was null
  // still tells an unset variable from an empty one at the end.
  std::string saved_tz = old_tz != nullptr ? old_tz : "";
  // DOS times are local times, so the zone is fixed for the expected hours to hold on any machine.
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
    // Set after the write, which would itself move the modification time to now.
    ASSERT_EQ(utimes(in("t.txt").c_str(), times), 0);
    FoundFile f;
    ASSERT_TRUE(find_input_file(in("t.txt").c_str(), kLeaveOut, &f));
    // Years count from 1980 in the top seven bits, above four for the month and five for the day:
    // Feb/28/1997 gives 17 * 512 + 2 * 32 + 28 = 8796.
    EXPECT_EQ(f.date, ((s.year - 1980) << 9) | (s.month << 5) | s.day) << s.mtime;
    // The shift drops the low five bits, which hold the seconds in steps of two. For 17:45 what is
    // left is 17 * 64 + 45 = 1133.
    EXPECT_EQ(f.time >> 5, (s.hour << 6) | s.minute) << s.mtime;
  }
  if (old_tz != nullptr) {
    setenv("TZ", saved_tz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
