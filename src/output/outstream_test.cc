/*
 * Runs the output streams against real files in a scratch directory and compares the bytes that
 * arrive. A test opens a stream through the fixture, hands it text, closes it, and reads the
 * result through committed(), which first puts the outputs under their own names.
 * release_output_streams() plays the run that ends early, and the fixture also calls it after each
 * test. Fatal errors come as EarlyEnd exceptions with their report on stdout, so those tests
 * capture stdout before the failing call.
 */
#include "output/outstream.h"

#include <algorithm>
#include <deque>
#include <string>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fatal.h"
#include "e2e.h"
#include "output/replace.h"
#include "output/sizes.h"
#include "platform/files.h"
#include "text/pstring.h"

namespace {

Span span(const std::string& s) {
  return {s.data(), s.size()};
}

// n bytes that differ from their neighbours, so that a byte out of place shows.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  // The bytes run from '!' to 'z' and start over. 255 is no multiple of 90, so neighbouring texts
  // of 255 bytes begin differently: the second at 255 % 90 = 75, the third at 510 % 90 = 60.
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>('!' + i % 90);
  return s;
}

class OutStreamTest : public testing::Test {
 protected:
  // Runs before names_ is destroyed, so the streams are released while the names they point to
  // still exist.
  void TearDown() override { release_output_streams(); }

  std::string path(const char* name) const { return dir_.dir() + "/" + name; }

  long size_of(const char* name) const {
    struct stat st;
    if (stat(path(name).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
  }

  // What the stream has written to its file so far.
  static long written(const OutStream* out) {
    // Asked through the handle, since the file does not have its final name before the commit.
    // Bytes still in the buffer are not counted.
    struct stat st;
    return fstat(out->handle, &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

  // The file under its own name, once the streams were closed and the run
  // succeeded.
  std::string committed(const char* name) {
    commit_outputs();
    return dir_.read(name);
  }

  // From here on every write of out fails as on a full disk.
  static void fill_disk(const OutStream* out) {
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // The handle keeps its number but now leads to /dev/full, so the stream notices nothing until
    // its next write, which fails with ENOSPC.
    ASSERT_EQ(dup2(full, out->handle), out->handle);
    close(full);
  }

  // The names in the directory, temporary ones included, sorted.
  std::vector<std::string> names_left() const { return names_in(dir_.dir()); }

  // The stream keeps the name, so it has to outlive it.
  OutStream* open(const char* name) {
    names_.push_back(path(name));
    return open_output(names_.back().c_str());
  }

  Scratch dir_;
  std::deque<std::string> names_;  // stable addresses
};

using WriteLine = OutStreamTest;
using MyFputs = OutStreamTest;
using OpenOutput = OutStreamTest;
using CloseOutput = OutStreamTest;

}  // namespace

TEST_F(WriteLine, TrimsTrailingWhiteSpaceAndEndsWithCrLf) {
  // Each sample goes through both write_line and write_body_line, which must give the same bytes.
  // With the lead "   7  " and the text " \n" the text trims to nothing, so trimming goes on into
  // the lead and leaves "   7".
  struct {
    std::string lead;
    std::string line;
    std::string written;
  } samples[] = {
      {"", "", "\r\n"},
      {"", "   ", "\r\n"},
      {"", "\r\n", "\r\n"},
      {"", "abc\n", "abc\r\n"},
      {"", "abc\r\n", "abc\r\n"},
      {"", "abc \t \r\n", "abc\r\n"},
      {"", "x\t\n\v\f\r ", "x\r\n"},  // all of 9 to 13 and 32
      {"", "a\tb c\r\n", "a\tb c\r\n"},
      {"", "\r\nx", "\r\nx\r\n"},
      {"", "  lead", "  lead\r\n"},
      // Only 9 to 13 and 32 are white space.
      {"", "x\x08", "x\x08\r\n"},
      {"", "x\x0e", "x\x0e\r\n"},
      {"", "x\x1f", "x\x1f\r\n"},
      {"", std::string("x\0", 2), std::string("x\0\r\n", 4)},
      {"", "x\x85", "x\x85\r\n"},
      {"", "x\xa0", "x\xa0\r\n"},
      {"", "x\xff \r\n", "x\xff\r\n"},
      // A lead is trimmed only when no text follows it.
      {"   7  ", "text \n", "   7  text\r\n"},
      {"   7  ", " \n", "   7\r\n"},
      {"      ", "\r\n", "\r\n"},
  };
  for (const auto& s : samples) {
    for (bool body : {false, true}) {
      std::string lead = s.lead;
      lead.resize(kBodyLeadSize, '#');  // what a body line's lead block holds beyond the lead
      OutStream* out = open("QUIRLO.OUT");
      if (body) {
        write_body_line(out, {lead.data(), s.lead.size()}, span(s.line));
      } else {
        write_line(out, {lead.data(), s.lead.size()}, span(s.line));
      }
      close_output(out);
      EXPECT_EQ(visible(committed("QUIRLO.OUT")), visible(s.written))
          << "line " << visible(s.line) << (body ? " as a body line" : "");
    }
  }
}

TEST_F(WriteLine, EmptyLineStaysCrLf) {
  OutStream* out = open("QUIRLO.OUT");
  for (int i = 0; i < 3000; ++i)
    write_line(out, {"", 0}, span_of(EmptyLine));
  close_output(out);
  EXPECT_EQ(committed("QUIRLO.OUT"), repeat("\r\n", 3000));
}

TEST_F(WriteLine, BlankLinesAreEmptyLines) {
  OutStream* out = open("QUIRLO.OUT");
  // 0 must write nothing, and the other counts lie on both sides of 32 and past twice 32. Together
  // they make 167 lines, or 334 bytes, before "after".
  for (int count : {0, 1, 31, 32, 33, 70})
    write_blank_lines(out, count);
  write_line(out, {"", 0}, span("after"));
  close_output(out);
  EXPECT_EQ(committed("QUIRLO.OUT"), repeat("\r\n", 1 + 31 + 32 + 33 + 70) + "after\r\n");
}

TEST_F(OpenOutput, AnEarlierFileStaysUntilTheRunSucceeds) {
  dir_.write("QUIRLO.OUT", "an earlier run\r\n");
  OutStream* out = open("QUIRLO.OUT");
  myfputs(span("new"), out);
  close_output(out);
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "an earlier run\r\n");
  EXPECT_EQ(committed("QUIRLO.OUT"), "new");
  EXPECT_EQ(names_left(), (std::vector<std::string>{"QUIRLO.OUT"}));
}

TEST_F(OpenOutput, DirectoryInTheWayEndsTheRun) {
  // A local string, gone before TearDown runs, unlike the names that the fixture's open keeps;
  // hence the release at the end of this test.
  std::string dir = path("QUIRLO.OUT");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  testing::internal::CaptureStdout();
  EXPECT_THROW(open_output(dir.c_str()), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), error_report("Can't create \"" + dir + "\"."));
  // While the name begun is still alive, as the outputs of a run require.
  release_output_streams();
}

TEST_F(CloseOutput, StreamThatReceivedNothingLeavesAnEmptyFile) {
  OutStream* out = open("QUIRLO.EVN");
  close_output(out);
  commit_outputs();
  EXPECT_TRUE(dir_.exists("QUIRLO.EVN"));
  EXPECT_EQ(size_of("QUIRLO.EVN"), 0);
}

TEST_F(MyFputs, TextEndingAtTheBufferEndWritesTheBufferInThatCall) {
  OutStream* out = open("QUIRLO.OUT");
  std::string all = pattern(kOutBufSize);
  // The largest multiple of 255 that fits, so that a shorter text is left to end exactly at the
  // buffer end. A buffer of 1000 bytes would give 765 and a last text of 235. The buffer size must
  // not itself be a multiple of 255, or the buffer would be full before the check for 0.
  size_t whole = kOutBufSize / 255 * 255;
  for (size_t at = 0; at < whole; at += 255)
    myfputs(span(all.substr(at, 255)), out);
  EXPECT_EQ(written(out), 0) << "nothing written before the buffer is full";
  myfputs(span(all.substr(whole)), out);  // the last bytes
  EXPECT_EQ(written(out), static_cast<long>(kOutBufSize));
  EXPECT_EQ(out->pending, 0u);
  close_output(out);
  EXPECT_EQ(committed("QUIRLO.OUT"), all);
}

TEST_F(MyFputs, TextCrossingTheBufferEndFillsTheBuffer) {
  OutStream* out = open("QUIRLO.OUT");
  // The next multiple of 255 above the buffer size. With 1000 bytes that is 1020: the last text
  // starts at 765, its first 235 bytes complete the buffer and 20 stay pending.
  std::string all = pattern(kOutBufSize / 255 * 255 + 255);
  for (size_t at = 0; at < all.size(); at += 255)
    myfputs(span(all.substr(at, 255)), out);
  EXPECT_EQ(written(out), static_cast<long>(kOutBufSize));
  EXPECT_EQ(out->pending, all.size() - kOutBufSize);
  close_output(out);
  EXPECT_EQ(committed("QUIRLO.OUT"), all);
}

TEST_F(MyFputs, ExactlyTwoBuffersAreTwoWritesAndNothingAtClose) {
  OutStream* out = open("QUIRLO.OUT");
  const size_t buf = kOutBufSize;
  std::string all = pattern(2 * buf);
  // Texts of 0 to 254 bytes, so that the buffer ends fall inside texts too.
  size_t at = 0;
  // 37 and 255 have no common factor, so n runs through all lengths from 0 to 254 before it
  // repeats: 0, 37, 74, up to 222, then 4.
  for (size_t n = 0; at < all.size(); n = (n + 37) % 255) {
    n = std::min(n, all.size() - at);
    myfputs(span(all.substr(at, n)), out);
    at += n;
    long size = written(out);
    // The file grows by whole buffers, each in the very call that completes it, so its size
    // follows from at alone.
    ASSERT_EQ(size, static_cast<long>(at < buf       ? 0
                                      : at < 2 * buf ? buf
                                                     : 2 * buf))
        << "after " << at << " bytes";
  }
  EXPECT_EQ(out->pending, 0u);
  close_output(out);
  EXPECT_EQ(committed("QUIRLO.OUT"), all);
}

TEST_F(MyFputs, FullBufferEndsTheRun) {
  OutStream* out = open("QUIRLO.OUT");
  // Set by hand, since a call that fills the buffer also empties it and so does not leave this
  // value behind.
  out->pending = kOutBufSize;
  testing::internal::CaptureStdout();
  EXPECT_THROW(myfputs(span("x"), out), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), error_report("myfputs()"));
}

TEST_F(MyFputs, FailingBufferWriteEndsTheRun) {
  OutStream* out = open("QUIRLO.OUT");
  fill_disk(out);
  std::string text = pattern(255);
  testing::internal::CaptureStdout();
  size_t put = 0;
  try {
    // The bound stops the loop if no write fails; the empty capture then fails the test.
    while (put < 2 * kOutBufSize) {
      myfputs(span(text), out);
      put += text.size();
    }
  } catch (const EarlyEnd& end) {
    EXPECT_EQ(end.status, kExitFatal);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            error_report("Can't write \"" + path("QUIRLO.OUT") + "\"."));
  // put counts the bytes of the calls that returned. Taking 1 off first covers a buffer size that
  // is a multiple of 255: for 1020 it gives 1019 / 255 * 255 = 765, as the fourth call completes
  // the buffer and throws.
  EXPECT_EQ(put, (kOutBufSize - 1) / 255 * 255) << "the call that fills the buffer fails";
  EXPECT_EQ(out->pending, 0u) << "an early end does not try the failed bytes again";
}

TEST_F(CloseOutput, FailingWriteOfTheRestEndsTheRun) {
  OutStream* out = open("QUIRLO.ODD");
  fill_disk(out);
  // Meant to stay in the buffer, so that the first write is the one that close_output makes.
  myfputs(span("some text\r\n"), out);
  testing::internal::CaptureStdout();
  EXPECT_THROW(close_output(out), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            error_report("Can't write \"" + path("QUIRLO.ODD") + "\"."));
}

// An early end drops what the streams hold and what they wrote: no file is
// left under its name, nor any temporary one, whatever the count of bytes, and
// an earlier run's file goes too.
TEST_F(CloseOutput, EarlyEndLeavesNoFile) {
  const size_t buf = kOutBufSize;
  // buf - 1 leaves everything pending, buf everything written, and buf + 1 a written buffer and
  // one pending byte.
  for (size_t size : {size_t{0}, size_t{4096}, buf - 1, buf, buf + 1, 3 * buf + 12345}) {
    // Put back each round, as the release below removes it.
    dir_.write("QUIRLO.OUT", "an earlier run\r\n");
    OutStream* out = open("QUIRLO.OUT");
    std::string all = pattern(size);
    size_t at = 0;
    for (size_t n = 0; at < all.size(); n = (n + 53) % 255) {
      n = std::min(n, all.size() - at);
      myfputs(span(all.substr(at, n)), out);
      at += n;
    }
    release_output_streams();
    EXPECT_EQ(names_left(), std::vector<std::string>{}) << size << " bytes handed";
  }
}

TEST_F(CloseOutput, EarlyEndAfterAClosedStreamLeavesNeitherFile) {
  OutStream* a = open("QUIRLO.EVN");
  OutStream* b = open("QUIRLO.ODD");
  myfputs(span("even page"), a);
  close_output(a);
  myfputs(span("pending only"), b);
  release_output_streams();
  EXPECT_EQ(names_left(), std::vector<std::string>{});
}

TEST_F(CloseOutput, ALentHandleStaysOpenWithAllItWasGiven) {
  const std::string all = pattern(3 * kOutBufSize + 5);
  for (bool early_end : {false, true}) {
    SCOPED_TRACE(early_end ? "early end" : "closed");
    int handle = create_unnamed_temp(dir_.dir().c_str());
    ASSERT_GE(handle, 0);
    OutStream* out = open_output_handle(handle, "lent");
    myfputs(span(all), out);
    if (early_end) {
      release_output_streams();
    } else {
      close_output(out);
    }
    // What reached the file is for the handle's owner to read.
    struct stat st;
    ASSERT_EQ(fstat(handle, &st), 0);
    // The 5 bytes beyond the third buffer are written by a close and dropped by an early end.
    EXPECT_EQ(static_cast<size_t>(st.st_size), early_end ? 3 * kOutBufSize : all.size());
    EXPECT_EQ(close_file(handle), 0);
  }
  EXPECT_EQ(names_left(), std::vector<std::string>{});
}
