// File names and directories as a POSIX system has them: names with control
// characters, directories that may be searched but not listed, directories
// that may not be written.

#include <string>
#include <vector>

#include <gtest/gtest.h>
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

// As the other user, in a directory it may not write: no output can be made,
// and an earlier output stays as it was.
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
