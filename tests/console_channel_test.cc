// Standard output and the console channel on one file, one pipe or one
// terminal: whatever way the console notes are written (gathered, or one
// write each on a terminal), the reader sees the same bytes in the same order.

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e.h"

extern char** environ;

namespace {

enum class Shared { kFile, kPipe, kTerminal };

const char* name_of(Shared s) {
  return s == Shared::kFile ? "file" : s == Shared::kPipe ? "pipe" : "terminal";
}

struct Combined {
  int status;
  std::string text;  // standard output and standard error as one reader saw them
};

std::string read_until_end(int fd) {
  std::string text;
  char block[4096];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // A terminal's other side reports EIO once the last writer has gone.
    if (n <= 0) return text;
    text.append(block, static_cast<size_t>(n));
  }
}

// The reading end in *reader and the writing end that the program gets in
// *writer. A terminal is made raw, so that it passes every byte unchanged.
void open_shared(Shared how, const std::string& dir, int* reader, int* writer) {
  if (how == Shared::kFile) {
    std::string path = dir + "/console.txt";
    *writer = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    *reader = open(path.c_str(), O_RDONLY);
  } else if (how == Shared::kPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    *reader = ends[0];
    *writer = ends[1];
  } else {
    *reader = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(*reader, 0);
    ASSERT_EQ(grantpt(*reader), 0);
    ASSERT_EQ(unlockpt(*reader), 0);
    *writer = open(ptsname(*reader), O_RDWR | O_NOCTTY);
    ASSERT_GE(*writer, 0);
    termios raw;
    ASSERT_EQ(tcgetattr(*writer, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(*writer, TCSANOW, &raw), 0);
  }
  ASSERT_GE(*reader, 0);
  ASSERT_GE(*writer, 0);
}

Combined run_shared(Shared how, const Scratch& dir, const std::vector<std::string>& args) {
  int reader = -1;
  int writer = -1;
  open_shared(how, dir.dir(), &reader, &writer);
  std::vector<char*> argv = {const_cast<char*>(QUIRLO_BINARY)};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.dir().c_str()) != 0) _exit(127);
    dup2(writer, STDOUT_FILENO);
    dup2(writer, STDERR_FILENO);
    close(reader);
    close(writer);
    execve(QUIRLO_BINARY, argv.data(), environ);
    _exit(127);
  }
  close(writer);
  // A pipe or a terminal holds only a few KiB: read while the run goes on.
  Combined c{};
  if (how != Shared::kFile) c.text = read_until_end(reader);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (how == Shared::kFile) c.text = read_until_end(reader);
  close(reader);
  c.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return c;
}

constexpr int kBodyLines = 66 - 3 - 3 - 3 - 3;  // less margins, header and footer blocks

}  // namespace

// So many pages that the notes outgrow any one gathered block, and a broken
// line for the closing note.
TEST(ConsoleChannel, SharedWithStandardOutputKeepsTheOrderOfEveryNote) {
  const int pages = 900;
  Scratch dir;
  dir.write("QUIRLO.CFG", Config().text());
  dir.write("in.txt", std::string(100, 'w') + "\n" + numbered_text(1, pages * kBodyLines - 2));
  std::string expected = kBanner + std::string("\r\nin.txt: ") + page_notes(pages) +
                         "#LineBreaks=1" + "\n\nOutput written to QUIRLO.OUT.\n\n";
  ASSERT_GT(expected.size(), 4096u);
  for (Shared how : {Shared::kFile, Shared::kPipe, Shared::kTerminal}) {
    Combined c = run_shared(how, dir, {"in.txt"});
    EXPECT_EQ(c.status, 0) << name_of(how);
    EXPECT_TRUE(c.text == expected) << name_of(how) << ":\n" << visible(c.text);
  }
}

// A run that ends early says why after every note of the pages before.
TEST(ConsoleChannel, FatalReportFollowsTheNotesBeforeIt) {
  // The header fits up to page 99 and is one too wide on page 100.
  Config c;
  c.PageWidth = "60";
  c.EvenMargin = c.OddMargin = "20";
  c.EvenHeader = c.OddHeader = std::string(58, 'h') + "\\page";
  Scratch dir;
  dir.write("QUIRLO.CFG", c.text());
  dir.write("in.txt", numbered_text(1, 120 * kBodyLines));
  std::string expected = kBanner + std::string("\r\nin.txt: ") + page_notes(99) +
                         error_report("Header of page 100 is 61 characters wide; at most 60 fit.");
  for (Shared how : {Shared::kFile, Shared::kPipe, Shared::kTerminal}) {
    Combined r = run_shared(how, dir, {"in.txt"});
    EXPECT_EQ(r.status, 1) << name_of(how);
    EXPECT_EQ(visible(r.text), visible(expected)) << name_of(how);
  }
}

// A note as long as the buffer that most notes take, or a byte shorter or
// longer, comes out whole on every channel.
TEST(ConsoleChannel, NotesAroundTheBufferSizeComeOutWhole) {
  Scratch dir;
  dir.write("QUIRLO.CFG", Config().text());
  const std::string note_start = "\r\nNo matching file name for \"";
  const std::string note_end = "\".";
  for (size_t note_size : {size_t{1023}, size_t{1024}, size_t{1025}}) {
    // A name that names nothing, in parts short enough for any file system.
    std::string name;
    while (name.size() < note_size - note_start.size() - note_end.size())
      name += name.size() % 100 == 99 ? '/' : 'n';
    std::string note = note_start + name + note_end;
    ASSERT_EQ(note.size(), note_size);
    for (Shared how : {Shared::kFile, Shared::kPipe, Shared::kTerminal}) {
      Combined c = run_shared(how, dir, {name});
      EXPECT_EQ(c.status, 1) << name_of(how);
      EXPECT_EQ(visible(c.text), visible(kBanner + note + "\n\nNo output.\n\n"))
          << name_of(how) << ", a note of " << note_size << " bytes";
    }
  }
}
