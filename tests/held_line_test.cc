// A source line that a CR keeps whole: a CR right after the text width stops
// every break, so the line is one output line however long it is. It goes to
// the page as it is read, so memory stays small, and the bytes are those of
// the whole line: TABs expanded from its start, trailing white space trimmed.

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e.h"

namespace {

// 66 x 75, header and footer, no numbers: the text width is 75.
Config width_75(const std::string& tab_size = "8") {
  Config c;
  c.PageWidth = "75";
  c.TabSize = tab_size;
  c.OddFooter = "Page \\page of \\npages";
  return c;
}

const std::string kHeld = std::string(75, 'x') + "\r";

// The columns of a byte of the texts here with -utf8: a lead byte of é or ï
// one, of a CJK character two, of a combining accent and a continuation byte
// none, ASCII one.
size_t utf8_columns(unsigned char c) {
  if (c < 0x80) return 1;
  if (c == 0xC3) return 1;
  if (c == 0xE5) return 2;
  return 0;
}

// TABs expanded to the stops 1 + k * tab_size, counted from the line's start
// in bytes, or with utf8 in the columns of its characters.
std::string expanded(const std::string& line, size_t tab_size, bool utf8 = false) {
  std::string out;
  size_t columns = 0;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      columns += utf8 ? utf8_columns(static_cast<unsigned char>(c)) : 1;
      continue;
    }
    size_t column = columns + 1;
    size_t stop =
        column <= tab_size ? tab_size + 1 : (column - 1) / tab_size * tab_size + 1 + tab_size;
    out.append(stop - column, ' ');
    columns += stop - column;
  }
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r')))
    s.pop_back();
  return s;
}

// Words and TABs, no white space at its end.
std::string tabbed_text(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i)
    s += (i % 3 == 0 ? "\t" : "") + sample_text(i % 17 + 1) + (i % 5 == 0 ? "  " : " ");
  return trimmed(s);
}

}  // namespace

// Lines long enough to go to the page in parts, some with white space at the
// end that the page must not show, more of it than the output buffer holds.
TEST(HeldLine, ALineWrittenInPartsHasTheBytesOfTheWholeLine) {
  struct {
    const char* name;
    std::string line;  // after kHeld, before the LF
    const char* tab_size;
    std::vector<std::string> options = {};
  } cases[] = {
      {"text", tabbed_text(300000), "8"},
      {"text, TAB size 3", tabbed_text(300000), "3"},
      {"text, TAB size 16", tabbed_text(300000), "16"},
      {"blanks after the text", tabbed_text(100000) + std::string(70000, ' '), "8"},
      {"more blanks than a buffer", tabbed_text(150000) + std::string(400000, ' '), "8"},
      {"TABs and CRs after the text", tabbed_text(90000) + repeat("\t\r \v", 60000), "16"},
      {"nothing but white space after the CR", std::string(300, ' ') + repeat(" \t\r", 200000),
       "8"},
      // Characters of several bytes and columns, cut nowhere inside.
      {"UTF-8 text with -utf8",
       repeat("na\xc3\xafve \xe5\xad\x97 e\xcc\x81 ", 30000) + "   ",
       "8",
       {"-utf8"}},
      // TABs after them, far beyond the first part written: their stops
      // count bytes with -utf8-, or columns, from the start of the line.
      {"UTF-8 text and TABs with -utf8-",
       repeat("na\xc3\xafve\t\xe5\xad\x97 e\xcc\x81\t", 2000) + "x",
       "8",
       {"-utf8-"}},
      {"UTF-8 text and TABs, recognised",
       repeat("na\xc3\xafve\t\xe5\xad\x97 e\xcc\x81\t", 2000) + "x", "8"},
      {"UTF-8 text and TABs with -utf8",
       repeat("na\xc3\xafve\t\xe5\xad\x97 e\xcc\x81\t", 2000) + "x",
       "8",
       {"-utf8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    Config config = width_75(c.tab_size);
    s.write("QUIRLO.CFG", config.text());
    s.write("a.txt", "before\n" + kHeld + c.line + "\nafter\n");
    std::vector<std::string> args = c.options;
    args.push_back("a.txt");
    RunResult r = s.run(args);
    ASSERT_EQ(r.status, 0) << r.out;
    // Valid UTF-8 text is laid out by columns unless -utf8- says bytes; an
    // ASCII line is the same either way.
    bool utf8 = c.options != std::vector<std::string>{"-utf8-"};
    std::string line = trimmed(expanded(kHeld + c.line, std::stoul(c.tab_size), utf8));
    EXPECT_TRUE(r.files["QUIRLO.OUT"] ==
                one_sided_pages(config, "A.TXT", {"before", line, "after"}))
        << "the pages differ";
    EXPECT_EQ(r.err, "\r\na.txt: [1] ");
  }
}

// 75 characters, a CR, then 100 MB on the same line: peak memory stays below
// 8 MB, and the page holds the line whole.
TEST(HeldLine, AHundredMegabyteLineNeedsFewMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory would be measured";
#endif
  constexpr size_t kTextSize = 100'000'000;
  constexpr size_t kBlock = 1'000'000;
  Scratch s;
  Config config = width_75();
  s.write("QUIRLO.CFG", config.text());
  std::string block = sample_text(kBlock);
  {
    std::FILE* f = std::fopen((s.dir() + "/a.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kHeld.c_str(), f);
    for (size_t n = 0; n < kTextSize; n += kBlock)
      std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("\n", f);
    std::fclose(f);
  }
  Launch measured;
  measured.measure_memory = true;
  RunResult r = s.finish(s.start({"a.txt"}, measured));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_LT(r.max_rss_kb, 8 * 1024);

  // The page as it would be with a short line, and the line in it.
  std::string mark = "<the line>";
  std::string page = one_sided_pages(config, "A.TXT", {mark});
  size_t at = page.find(std::string(10, ' ') + mark) + 10;
  const std::string& out = r.files["QUIRLO.OUT"];
  ASSERT_EQ(out.size(), page.size() - mark.size() + kHeld.size() + kTextSize);
  EXPECT_EQ(out.substr(0, at), page.substr(0, at));
  EXPECT_EQ(out.substr(at + kHeld.size() + kTextSize), page.substr(at + mark.size()));
  EXPECT_EQ(out.compare(at, kHeld.size(), kHeld), 0);
  for (size_t n = 0; n < kTextSize; n += kBlock)
    ASSERT_EQ(out.compare(at + kHeld.size() + n, kBlock, block), 0) << "at " << n;
}

// With -utf8 zero-width characters take no columns, so one piece of a line
// may hold any number of bytes. It goes to the page as it is read, as a held
// line does, and is still cut where its columns run out.
TEST(HeldLine, ZeroWidthCharactersMakeAPieceOfAnyLength) {
  const std::string marks = repeat("\xcc\x81", 6000);  // U+0301, 12,000 bytes
  const std::string x74(74, 'x');
  struct {
    const char* name;
    std::string line;
    std::vector<std::string> pieces;
  } cases[] = {
      {"after the first column", "a" + marks, {"a" + marks}},
      {"then more than the width",
       "a" + marks + std::string(100, 'x'),
       {"a" + marks + x74, std::string(26, 'x')}},
      {"then a TAB, at the stop of their columns", "a" + marks + "\tb", {"a" + marks + "       b"}},
      {"then a wide character that would straddle the width",
       x74 + marks + "\xe4\xb8\xad" + marks,
       {x74 + marks, "\xe4\xb8\xad" + marks}},
      {"in a later piece",
       std::string(80, 'y') + marks + marks + "z",
       {std::string(75, 'y'), "yyyyy" + marks + marks + "z"}},
      {"then a CR at the width, which keeps the line whole",
       "a" + marks + x74 + "\r" + std::string(100, 'w'),
       {"a" + marks + x74 + "\r" + std::string(100, 'w')}},
  };
  for (const auto& c : cases) {
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + threads);
      Scratch s;
      Config config = width_75();
      s.write("QUIRLO.CFG", config.text());
      s.write("a.txt", "before\n" + c.line + "\nafter\n");
      std::vector<std::string> body = {"before"};
      body.insert(body.end(), c.pieces.begin(), c.pieces.end());
      body.push_back("after");
      Launch launch;
      launch.env = {{"QUIRLO_SCAN_THREADS", threads}};
      RunResult r = s.finish(s.start({"-utf8", "a.txt"}, launch));
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(r.files["QUIRLO.OUT"] == one_sided_pages(config, "A.TXT", body))
          << "the pages differ";
      std::string breaks = c.pieces.size() > 1 ? "#LineBreaks=1" : "";
      EXPECT_EQ(r.err, "\r\na.txt: [1] " + breaks);
    }
  }
}

// "a" and 30 MB of combining marks on one line: peak memory stays below 8 MB,
// and the page holds the line whole.
TEST(HeldLine, ALineOfThirtyMegabytesOfZeroWidthCharactersNeedsFewMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory would be measured";
#endif
  constexpr size_t kMarks = 15'000'000;
  const std::string mark = "\xcc\x81";
  Scratch s;
  Config config = width_75();
  s.write("QUIRLO.CFG", config.text());
  {
    std::string block = repeat(mark, 500'000);
    std::FILE* f = std::fopen((s.dir() + "/a.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a", f);
    for (size_t n = 0; n < kMarks; n += 500'000)
      std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("\n", f);
    std::fclose(f);
  }
  Launch measured;
  measured.measure_memory = true;
  RunResult r = s.finish(s.start({"-utf8", "a.txt"}, measured));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_LT(r.max_rss_kb, 8 * 1024);

  std::string page = one_sided_pages(config, "A.TXT", {"a<marks>"});
  size_t at = page.find("a<marks>") + 1;
  const std::string& out = r.files["QUIRLO.OUT"];
  ASSERT_EQ(out.size(), page.size() - 7 + kMarks * mark.size());
  EXPECT_EQ(out.substr(0, at), page.substr(0, at));
  EXPECT_EQ(out.substr(at + kMarks * mark.size()), page.substr(at + 7));
  EXPECT_EQ(out.find_first_not_of(mark, at), at + kMarks * mark.size());
}
