// File names and directories as a POSIX system has them: names with control
// characters, directories that may be searched but not listed, directories
// that may not be written, a file mounted on an output's name.

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

const char kWritten[] = "\n\nOutput written to QUIRLO.OUT.\n\n";
// The page that one_sided_pages() describes.
Config plain_footer() {
  Config c;
  c.OddFooter = "Page \\page of \\npages";
  return c;
}

ino_t inode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A file mounted on a name while it lives.
class BindMount {
 public:
  BindMount(const std::string& source, const std::string& target) : target_(target) {
    mounted_ = mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~BindMount() {
    if (mounted_) umount(target_.c_str());
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string target_;
  bool mounted_;
  std::string error_;
};

// A directory that the other user may enter and write, holding a
// configuration and a text that it may read.
void share_with_nobody(const Scratch& s) {
  ASSERT_EQ(chmod(s.dir().c_str(), 0777), 0);
  s.write("QUIRLO.CFG", plain_footer().text());
}

}  // namespace

// A name that holds a line end or a form feed shows "?" for it in the header,
// so every page keeps its lines, and on the console, so that the terminal
// shows the name rather than obeys it.
TEST(OddNames, ControlCharactersInANameKeepThePageWhole) {
  Scratch s;
  s.write("QUIRLO.CFG", plain_footer().text());
  const std::string name = "a\nb\fc\x7f.txt";
  s.write(name, "text\n");
  RunResult r = s.run({name});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.err, "\r\na?b?c?.txt: [1] ");
  EXPECT_EQ(visible(r.files["QUIRLO.OUT"]),
            visible(one_sided_pages(plain_footer(), "A?B?C?.TXT", {"text"})));
}

// What the user gave (a file name, a configuration name, a paper size) may
// hold escape sequences: every message shows them masked, and its own line
// ends stay.
TEST(OddNames, EscapeSequencesInMessagesAreShownNotObeyed) {
  Scratch s;
  s.write("QUIRLO.CFG", plain_footer().text());
  s.write("a.txt", "text\n");
  struct {
    std::vector<std::string> args;
    const char* paper;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-q", "\x1b[31mX\r"},
       nullptr,
       "\n\nNo output.\n\n",
       "\r\nNo matching file name for \"?[31mX?\"."},
      {{"-c", "/\x1b]0;title\x07", "a.txt"},
       nullptr,
       error_report("Can't open \"/?]0;title?\"."),
       ""},
      {{"-q", "-pdf", "a.txt"},
       "\x1b[2J",
       error_report("Unknown paper size \"?[2J\" in PAPERSIZE."),
       ""},
      {{"-tab", "\x1b[5m", "a.txt"}, nullptr, kUsageText, "Bad TAB size \"?[5m\" (1..16).\r\n"},
  };
  for (const auto& c : cases) {
    Launch launch;
    if (c.paper != nullptr) launch.env.push_back({"PAPERSIZE", c.paper});
    RunResult r = s.finish(s.start(c.args, launch));
    EXPECT_EQ(visible(r.out), visible(c.out)) << bytes_visible(c.args[1]);
    EXPECT_EQ(visible(r.err), visible(c.err)) << bytes_visible(c.args[1]);
  }
}

// As the other user: a file in a directory that may be searched but not
// listed is found by its name, in the current directory too.
TEST(OddNames, AFileInADirectoryThatCannotBeListedIsFound) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  Launch nobody;
  nobody.as_nobody = true;
  {
    Scratch s;
    share_with_nobody(s);
    ASSERT_EQ(mkdir((s.dir() + "/d").c_str(), 0711), 0);
    s.write("d/a.txt", "hi\n");
    RunResult r = s.finish(s.start({"d/a.txt"}, nobody));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, kBanner + std::string(kWritten));
    EXPECT_EQ(r.err, "\r\nd/a.txt: [1] ");
    EXPECT_EQ(r.files["QUIRLO.OUT"], one_sided_pages(plain_footer(), "D/A.TXT", {"hi"}));
  }
  {
    Scratch s;
    share_with_nobody(s);
    s.write("a.txt", "hi\n");
    ASSERT_EQ(chmod(s.dir().c_str(), 0733), 0);
    RunResult r = s.finish(s.start({"a.txt"}, nobody));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "\r\na.txt: [1] ");
    EXPECT_EQ(r.files["QUIRLO.OUT"], one_sided_pages(plain_footer(), "A.TXT", {"hi"}));
  }
}

// As the other user, in a directory it may not write, over an earlier output
// that it may not write either: no output can be made, and the earlier one
// stays as it was.
TEST(OddNames, ADirectoryThatCannotBeWrittenGivesCantCreate) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", "hi\n");
  s.write("QUIRLO.OUT", "earlier pages\r\n");
  ASSERT_EQ(chmod(s.dir().c_str(), 0755), 0);
  Launch nobody;
  nobody.as_nobody = true;
  RunResult r = s.finish(s.start({"a.txt"}, nobody));
  EXPECT_EQ(r.out, kBanner + error_report("Can't create \"QUIRLO.OUT\"."));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.files["QUIRLO.OUT"], "earlier pages\r\n");
}

// In a directory that the run may not write (as the other user when the test
// runs as root), outputs that it may write are written in place, since no
// file can be made beside them; a failed run empties them, since they cannot
// be removed. Whether each can be made is known before any page is laid out.
TEST(OddNames, WritableOutputsInADirectoryThatCannotBeWrittenAreWrittenInPlace) {
  Launch launch;
  launch.as_nobody = geteuid() == 0;
  Scratch s;
  s.write("QUIRLO.CFG", plain_footer().text());
  s.write("a.txt", "hi\n");
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.EVN"}) {
    s.write(name, "earlier pages\r\n");
    ASSERT_EQ(chmod((s.dir() + "/" + name).c_str(), 0666), 0);
  }
  ASSERT_EQ(chmod(s.dir().c_str(), 0555), 0);
  ino_t inode = inode_of(s.dir() + "/QUIRLO.OUT");

  RunResult r = s.finish(s.start({"a.txt"}, launch));
  if (launch.as_nobody && r.status == 127)
    GTEST_SKIP() << "the other user cannot run " QUIRLO_BINARY;
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, kBanner + std::string(kWritten));
  EXPECT_EQ(r.files["QUIRLO.OUT"], one_sided_pages(plain_footer(), "A.TXT", {"hi"}));
  EXPECT_EQ(inode_of(s.dir() + "/QUIRLO.OUT"), inode);

  RunResult none = s.finish(s.start({"b.txt"}, launch));
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.files["QUIRLO.OUT"], "") << "the failed run left pages";

  // QUIRLO.ODD, missing, cannot be made; QUIRLO.EVN goes with it.
  RunResult pair = s.finish(s.start({"-2", "a.txt"}, launch));
  EXPECT_EQ(pair.status, 1);
  EXPECT_EQ(pair.out, kBanner + error_report("Can't create \"QUIRLO.ODD\"."));
  EXPECT_EQ(pair.err, "");
  EXPECT_EQ(pair.files["QUIRLO.EVN"], "");
  EXPECT_EQ(pair.files.count("QUIRLO.ODD"), 0u);
}

// A file mounted on QUIRLO.OUT cannot be replaced by another: the run writes
// it in place, and a failed run empties it.
TEST(OddNames, AFileMountedOnTheOutputIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file";
  Scratch s;
  s.write("QUIRLO.CFG", plain_footer().text());
  s.write("a.txt", "hi\n");
  s.write("pages", "earlier pages\r\n");
  s.write("QUIRLO.OUT", "");
  BindMount bound(s.dir() + "/pages", s.dir() + "/QUIRLO.OUT");
  if (!bound.mounted()) GTEST_SKIP() << "cannot bind-mount here: " << bound.error();

  RunResult r = s.run({"a.txt"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, kBanner + std::string(kWritten));
  EXPECT_EQ(s.read("pages"), one_sided_pages(plain_footer(), "A.TXT", {"hi"}));
  EXPECT_EQ(file_names(r),
            (std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.OUT", "a.txt", "pages"}));

  RunResult none = s.run({"b.txt"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(s.read("pages"), "") << "the failed run left pages";
}
