/*
 * Runs the buffered reader over real files in scratch directories. Most tests write a content,
 * read it back through lines_of with a given limit and compare the pieces; sizes around kInBufSize
 * put the refills at awkward places. Others watch input_at_end between calls, or catch the
 * EarlyEnd that a fatal error throws and compare the report printed on standard output.
 */
#include "input/instream.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "e2e.h"
#include "input/sizes.h"

namespace {

// A file of the given bytes in a fresh scratch directory.
class TempFile {
 public:
  explicit TempFile(const std::string& content) { dir_.write("f", content); }
  const std::string& dir() const { return dir_.dir(); }
  const char* path() const { return path_.c_str(); }

 private:
  Scratch dir_;
  // Declared after dir_, since members are initialized in that order and this one asks dir_ for
  // its directory. The string also keeps the name alive that a stream holds as a bare pointer.
  std::string path_ = dir_.dir() + "/f";
};

// Every line that read_line hands out until its first null.
std::vector<std::string> lines_of(const std::string& content, int limit) {
  TempFile f(content);
  InStream* in = open_input(f.path());
  std::vector<std::string> lines;
  PString line;
  while (read_line(&line, limit, in) != nullptr)
    lines.emplace_back(line.text, line.len);
  close_input(in);
  return lines;
}

// Makes control characters visible in failure messages. The number after \x is decimal, so the
// byte 0x1a shows as \x26; bytes from 128 up pass unchanged.
std::string shown(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) {
    s += "[";
    for (char c : l) {
      if (c == '\r') {
        s += "\\r";
      } else if (c == '\n') {
        s += "\\n";
      } else if (static_cast<unsigned char>(c) < 32) {
        s += "\\x" + std::to_string(static_cast<unsigned char>(c));
      } else {
        s += c;
      }
    }
    s += "]";
  }
  return s;
}

// What open_input, or open_input_file, prints and throws for name.
std::string open_failure(const char* name, bool input_file = false) {
  // The capture has to end on either path, so the exception is caught before the output is
  // fetched.
  testing::internal::CaptureStdout();
  bool thrown = false;
  try {
    if (input_file) {
      open_input_file(name);
    } else {
      open_input(name);
    }
  } catch (const EarlyEnd& end) {
    thrown = end.status == kExitFatal;
  }
  std::string out = testing::internal::GetCapturedStdout();
  // The prefix keeps a run that did not throw, or threw another status, from matching an expected
  // report even if it printed the right text.
  return thrown ? out : "no early end: " + out;
}

}  // namespace

TEST(ReadLine, Samples) {
  std::string x84(84, 'x');
  std::string x82(82, 'x');
  struct {
    std::string content;
    int limit;
    std::vector<std::string> lines;
  } samples[] = {
      {"", 170, {}},
      {"AB\r\nC", 170, {"AB\r\n", "C"}},
      {"abc\n", 4, {"abc\n"}},  // exactly at the limit, LF included
      {"abcd\n", 4, {"abcd", "\n"}},
      {x84 + "\r\n", 83, {x84.substr(0, 83), "x\r\n"}},
      {x82 + "\r\n", 83, {x82 + "\r", "\n"}},  // cut between CR and LF
      {"a\rb\r\n", 170, {"a\rb\r\n"}},         // a CR ends no line
      {"\n\n", 170, {"\n", "\n"}},
      {"last\n", 170, {"last\n"}},  // no empty line after the final LF
      {std::string("a\0b\tc\f\x1a\n\x1a", 9), 170, {std::string("a\0b\tc\f\x1a\n", 8), "\x1a"}},
      {"\xff\x80\n", 170, {"\xff\x80\n"}},
      {"abcde", 1, {"a", "b", "c", "d", "e"}},
      {std::string(300, 'y'), 255, {std::string(255, 'y'), std::string(45, 'y')}},
  };
  for (const auto& s : samples) {
    // Both sides go through shown, so a mismatch prints readable pieces with their bounds instead
    // of raw control bytes.
    EXPECT_EQ(shown(lines_of(s.content, s.limit)), shown(s.lines))
        << "content " << shown({s.content}) << ", limit " << s.limit;
  }
}

TEST(ReadLine, LinesAcrossBlockBoundariesComeWhole) {
  // Lines of 100 bytes, one of them across the end of the first read.
  std::string line = std::string(99, 'l') + "\n";
  // The division rounds down, so one more line reaches the end of the buffer or passes it, and the
  // second makes sure that data is left for a later read.
  const size_t count = kInBufSize / line.size() + 2;
  std::string content;
  for (size_t i = 0; i < count; ++i)
    content += line;
  std::vector<std::string> lines = lines_of(content, 170);
  ASSERT_EQ(lines.size(), count);
  for (const std::string& l : lines)
    EXPECT_EQ(l, line);
}

TEST(ReadLine, PiecesGiveBackTheFileAroundBlockSizes) {
  for (size_t size : {kInBufSize - 1, kInBufSize, kInBufSize + 1, 2 * kInBufSize - 1,
                      2 * kInBufSize, 2 * kInBufSize + 1, size_t{12345}}) {
    std::string content;
    // Each round adds at least an LF, so the loop ends even where i % 97 is 0. The content may
    // overshoot, and the cut to size below can leave a last line without its LF.
    for (size_t i = 0; content.size() < size; ++i) {
      content +=
          std::string(i % 97, static_cast<char>('a' + i % 26)) + (i % 5 == 0 ? "\r\n" : "\n");
    }
    content.resize(size);
    for (int limit : {1, 83, 170, 255}) {
      std::vector<std::string> pieces = lines_of(content, limit);
      std::string joined;
      for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& p = pieces[i];
        ASSERT_GE(p.size(), 1u);
        ASSERT_LE(p.size(), static_cast<size_t>(limit));
        // Only an LF ends a piece early, and only at the piece's end.
        bool ends_in_lf = p.back() == '\n';
        EXPECT_EQ(p.find('\n'), ends_in_lf ? p.size() - 1 : std::string::npos);
        // A piece without an LF was cut by the limit and must be full; only the last one may be
        // shorter, as the file ends there.
        if (!ends_in_lf && i + 1 < pieces.size()) {
          EXPECT_EQ(p.size(), static_cast<size_t>(limit));
        }
        joined += p;
      }
      EXPECT_TRUE(joined == content) << "size " << size << ", limit " << limit;
    }
  }
}

TEST(ReadLine, FileOfExactlyOneBlockEndsCleanly) {
  std::string content = std::string(kInBufSize - 1, 'b') + "\n";
  TempFile f(content);
  InStream* in = open_input(f.path());
  PString line;
  std::string all;
  size_t calls = 0;
  while (read_line(&line, 255, in) != nullptr) {
    all.append(line.text, line.len);
    ++calls;
  }
  EXPECT_EQ(all, content);
  // Adding 254 rounds the division up: 510 bytes would take 2 calls, 511 would take 3. The only LF
  // is the last byte, so no piece ends early.
  EXPECT_EQ(calls, (kInBufSize + 254) / 255);  // pieces of 255 and a shorter last one
  close_input(in);
}

TEST(ReadLine, NullForEverAfterTheEndAndTheLineLeftAlone) {
  TempFile f("AB\r\nC");
  InStream* in = open_input(f.path());
  PString line;
  EXPECT_FALSE(input_at_end(in));
  ASSERT_NE(read_line(&line, 170, in), nullptr);
  EXPECT_FALSE(input_at_end(in));
  ASSERT_EQ(read_line(&line, 170, in), &line);
  EXPECT_EQ(std::string(line.text, line.len), "C");
  EXPECT_TRUE(input_at_end(in));  // known as soon as the last byte is out
  // Marks the line with values that the file does not hold, so that a write by a later call would
  // show.
  line.len = 77;
  line.text[0] = '?';
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read_line(&line, 170, in), nullptr);
    EXPECT_TRUE(input_at_end(in));
  }
  EXPECT_EQ(line.len, 77);
  EXPECT_EQ(line.text[0], '?');
  close_input(in);
}

TEST(ReadLine, EndIsKnownAfterAFinalLineEnd) {
  // The second content fills the buffer exactly and has a one-byte line at every place, so the end
  // must be noticed although the first read came back full.
  for (const std::string& content : {std::string("x\n"), std::string(kInBufSize, '\n')}) {
    TempFile f(content);
    InStream* in = open_input(f.path());
    PString line;
    size_t bytes = 0;
    // The count of bytes stops the loop right after the last one, leaving the null that must
    // follow to the check below.
    while (bytes < content.size() && read_line(&line, 170, in) != nullptr) {
      EXPECT_EQ(input_at_end(in), bytes + line.len == content.size()) << bytes;
      bytes += line.len;
    }
    EXPECT_EQ(read_line(&line, 170, in), nullptr);
    close_input(in);
  }
}

TEST(ReadLine, EmptyFileIsAtItsEndFromTheStart) {
  TempFile f("");
  InStream* in = open_input(f.path());
  // Opening has already made the first read, which found nothing, so the end is known before any
  // line is asked for.
  EXPECT_TRUE(input_at_end(in));
  PString line;
  EXPECT_EQ(read_line(&line, 83, in), nullptr);
  close_input(in);
}

TEST(OpenInput, MissingFileOrDirectoryCannotBeOpened) {
  TempFile f("x");
  std::string missing = f.dir() + "/none.txt";
  // The two ways of opening go through different platform calls but must give the same report.
  for (bool input_file : {false, true}) {
    EXPECT_EQ(open_failure(missing.c_str(), input_file),
              error_report("Can't open \"" + missing + "\"."));
    EXPECT_EQ(open_failure(f.dir().c_str(), input_file),
              error_report("Can't open \"" + f.dir() + "\"."));
    EXPECT_EQ(open_failure("/", input_file), error_report("Can't open \"/\"."));
  }
}

TEST(OpenInput, FailingReadEndsTheRun) {
  // Reading the process's own memory at offset 0 fails: a real read error.
  testing::internal::CaptureStdout();
  bool thrown = false;
  try {
    // The first read takes place inside open_input, so the exception leaves in unset and
    // close_input is skipped.
    InStream* in = open_input("/proc/self/mem");
    PString line;
    while (read_line(&line, 170, in) != nullptr) {
    }
    close_input(in);
  } catch (const EarlyEnd& end) {
    thrown = end.status == kExitFatal;
  }
  // Only the list of open streams still knows the one whose read failed; this closes and frees it,
  // so nothing is left over for later tests.
  release_input_streams();
  EXPECT_TRUE(thrown);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), error_report("Can't read \"/proc/self/mem\"."));
}

TEST(SkipByteOrderMark, OnlyAtTheStartOfTheFile) {
  const std::string mark = "\xef\xbb\xbf";
  TempFile f(mark + "ab\n" + mark + "cd\n");
  // The mark and "ab\n" take 3 bytes each, so the second range starts at 6, right on the second
  // mark. There the mark is text and must come out with the line.
  struct {
    int64_t offset;
    std::string first_line;
  } samples[] = {{0, "ab\n"}, {6, mark + "cd\n"}};
  InputFile* file = open_input_file(f.path());
  for (const auto& s : samples) {
    InStream* in = open_input_range(file, s.offset, 6);
    skip_byte_order_mark(in);
    Span chunk = read_chunk(in, 80).text;
    EXPECT_EQ(std::string(chunk.chars, chunk.len), s.first_line) << "range at " << s.offset;
    close_input(in);
  }
  // The ranges read through this handle, so the file is closed after the last of them.
  close_input_file(file);
}
