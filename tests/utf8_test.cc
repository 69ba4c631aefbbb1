// End to end: -utf8, the layout of UTF-8 text by the columns of its
// characters. Pieces of broken lines, TAB stops and their limit, header and
// footer widths, the byte-order mark; on a larger text, every line valid UTF-8
// and within the page, measured by Python's own Unicode tables; and the
// layout without the switch left as it was.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// 30 body lines of 30 columns and nothing else on the page: the output's
// lines are the pieces themselves.
Config bare_30() {
  return bare_page("30", "30");
}

std::string shown(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += "[" + bytes_visible(line) + "]\n";
  return out;
}

// Each line's width in columns as Python's unicodedata sees it (combining
// marks and format characters none, East Asian wide and fullwidth two, every
// other character one), or -1 for a line that is no valid UTF-8.
const char kWidthScript[] = R"(import sys, unicodedata
def width(c):
    if unicodedata.combining(c) or unicodedata.category(c) in ('Mn', 'Me', 'Cf'):
        return 0
    return 2 if unicodedata.east_asian_width(c) in ('W', 'F') else 1
for line in open(sys.argv[1], 'rb').read().split(b'\r\n')[:-1]:
    try:
        print(sum(width(c) for c in line.decode('utf-8')))
    except UnicodeDecodeError:
        print(-1)
)";

std::vector<int> python_widths(const Scratch& s, const std::string& file) {
  s.write("widths.py", kWidthScript);
  std::string command = "python3 " + s.dir() + "/widths.py " + s.dir() + "/" + file;
  std::vector<int> widths;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return widths;
  int w;
  while (std::fscanf(p, "%d", &w) == 1)
    widths.push_back(w);
  EXPECT_EQ(pclose(p), 0) << command;
  return widths;
}

// A whole blank page of bare_30(), then line.
std::vector<std::string> blank_page_then(const std::string& line) {
  std::vector<std::string> lines(30, "");
  lines.push_back(line);
  return lines;
}

struct PieceCase {
  const char* name;
  std::string text;
  std::vector<std::string> pieces;
};

}  // namespace

TEST(Utf8Layout, LinesBreakIntoPiecesOfColumns) {
  const std::string a29(29, 'a'), a30(30, 'a');
  const PieceCase cases[] = {
      {"2-byte character at the last column", a29 + "\u00e9b\n", {a29 + "\u00e9", "b"}},
      {"2-byte character one past it", a30 + "\u00e9\n", {a30, "\u00e9"}},
      {"3-byte character at the last column", a29 + "\u20acb\n", {a29 + "\u20ac", "b"}},
      {"3-byte character one past it", a30 + "\u20ac\n", {a30, "\u20ac"}},
      {"4-byte character at the last column", a29 + "\U00010348b\n", {a29 + "\U00010348", "b"}},
      {"4-byte character one past it", a30 + "\U00010348\n", {a30, "\U00010348"}},
      {"wide character straddling the last column", a29 + "\u4e2db\n", {a29, "\u4e2db"}},
      {"wide characters filling the width",
       repeat("\u4e2d", 16) + "\n",
       {repeat("\u4e2d", 15), "\u4e2d"}},
      {"combining marks after the last column",
       a30 + "\u0301\u0323b\n",
       {a30 + "\u0301\u0323", "b"}},
      {"ASCII, then accented letters",
       std::string(40, 'a') + repeat("\u00e9", 25) + "\n",
       {a30, std::string(10, 'a') + repeat("\u00e9", 20), repeat("\u00e9", 5)}},
      {"trailing blanks trimmed, a no-break space kept",
       "\u00e9 \t \nx\u00a0\n",
       {"\u00e9", "x\u00a0"}},
      {"70 accented letters",
       repeat("\u00e9", 70) + "\n",
       {repeat("\u00e9", 30), repeat("\u00e9", 30), repeat("\u00e9", 10)}},
      // The layout reads 170 bytes at a time: the 85th letter is cut there.
      {"character cut between two reads",
       "a" + repeat("\u00e9", 100) + "\n",
       {"a" + repeat("\u00e9", 29), repeat("\u00e9", 30), repeat("\u00e9", 30),
        repeat("\u00e9", 11)}},
      {"TABs after multibyte characters",
       "\u00e9\u00e9\u00e9\tx\n\u4e2d\u4e2d\ty\tz\n",
       {"\u00e9\u00e9\u00e9     x", "\u4e2d\u4e2d    y       z"}},
      {"invalid bytes take a column each", repeat("\xff", 31) + "\n", {repeat("\xff", 30), "\xff"}},
      {"sequence cut by the end of the file", a29 + "\xe2\x82", {a29 + "\xe2", "\x82"}},
      {"byte-order mark at the start dropped", "\xef\xbb\xbf\u00e9\n", {"\u00e9"}},
      {"byte-order mark elsewhere kept", "x\xef\xbb\xbf\n", {"x\xef\xbb\xbf"}},
      {"form feed right after the byte-order mark", "\xef\xbb\xbf\fx\n", blank_page_then("x")},
  };
  Config c = bare_30();
  for (const PieceCase& t : cases) {
    SCOPED_TRACE(t.name);
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("a.txt", t.text);
    RunResult r = s.run({"-utf8", "a.txt"});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string expected = one_sided_pages(c, "A.TXT", t.pieces);
    EXPECT_EQ(shown(lines_of(r.files["QUIRLO.OUT"])), shown(lines_of(expected)));
  }
}

// Lines at the TAB-expansion limit, with TabSize 16: fifteen TABs take 240
// columns, and the line's LF counts one as it does without -utf8, where the
// same lines count their bytes.
TEST(Utf8Layout, TabLimitCountsColumns) {
  const std::string tabs(15, '\t');
  const std::string too_long = error_report("TAB expansion yielded too long line.");
  struct {
    std::string text;
    bool utf8;
    std::string out_start;  // "" for a run that writes its output
  } samples[] = {
      {tabs + repeat("\u00e9", 14) + "\n", true, ""},  // 255 columns
      {tabs + repeat("\u00e9", 15) + "\n", true, too_long},
      {tabs + repeat("\u00e9", 14) + "\n", false, too_long},  // 269 bytes with -utf8-
  };
  Config c = bare_30();
  c.TabSize = "16";
  for (const auto& t : samples) {
    SCOPED_TRACE(bytes_visible(t.text) + (t.utf8 ? " with -utf8" : ""));
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("a.txt", t.text);
    RunResult r = s.run({t.utf8 ? "-utf8" : "-utf8-", "a.txt"});
    if (t.out_start.empty()) {
      EXPECT_EQ(r.status, 0);
      std::vector<std::string> lines = lines_of(r.files["QUIRLO.OUT"]);
      ASSERT_GE(lines.size(), 9u);
      EXPECT_EQ(lines[8], repeat("\u00e9", 14));  // after 8 pieces of blanks
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find(t.out_start), std::string::npos) << r.out;
    }
  }
}

// Headers and footers fill to PageWidth columns and are measured in columns;
// a fill character may be any character that takes them.
TEST(Utf8Layout, HeaderAndFooterWidthsCountColumns) {
  const std::string edge_30 = "\u2014 \u00dcbersicht\\hfill\\page";
  struct {
    std::string header;
    std::string footer;
    std::string header_line;  // "" for the error
    std::string footer_line;
    std::string error;
    bool drawn = false;  // checked in a PDF too
  } samples[] = {
      {edge_30, "\\hfill Seite \\page", "\u2014 \u00dcbersicht" + std::string(18, ' ') + "1",
       std::string(23, ' ') + "Seite 1", ""},
      {"\u65e5\u672c\\hfill{\u00b7}\\page", "\u6587\\hfill{\u4e2d}x",
       "\u65e5\u672c" + repeat("\u00b7", 25) + "1", "\u6587" + repeat("\u4e2d", 13) + " x", ""},
      // 30 columns of 60 bytes fit; 31 columns do not.
      {repeat("\u00e9", 30), "x", repeat("\u00e9", 30), "x", ""},
      {repeat("\u4e2d", 15) + "x", "x", "", "",
       "Header of page 1 is 31 columns wide; at most 30 fit."},
      // A fill byte of an older configuration (Latin-1, CP437) begins no
      // character: one column, as anywhere in the text.
      {"x\\hfill{\xE9}y", "\\hfill{\xCD}", "x" + repeat("\xE9", 28) + "y", repeat("\xCD", 30), "",
       true},
      {"\\hfill{\xC2}", "\\hfill{\xF4}x", repeat("\xC2", 30), repeat("\xF4", 29) + "x", "", true},
      // A character that the fill cuts in two shows as two bytes.
      {"\xC3\\hfill\xA9", "x", "\xC3" + std::string(28, ' ') + "\xA9", "x", "", true},
  };
  Config c = bare_30();
  c.UseHeader = "1";
  c.UseFooter = "1";
  for (const auto& t : samples) {
    SCOPED_TRACE(t.header);
    c.OddHeader = t.header;
    c.OddFooter = t.footer;
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("a.txt", "text\n");
    RunResult r = s.run({"-utf8", "a.txt"});
    if (!t.error.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find(error_report(t.error)), std::string::npos) << r.out;
      continue;
    }
    std::vector<std::string> lines = lines_of(r.files["QUIRLO.OUT"]);
    ASSERT_EQ(lines.size(), 30u) << r.out;
    EXPECT_EQ(bytes_visible(lines[0]), bytes_visible(t.header_line));
    EXPECT_EQ(bytes_visible(lines[29]), bytes_visible(t.footer_line));
    if (!t.drawn) continue;
    // The drawn pages measure the same templates.
    RunResult pdf = s.run({"-q", "-pdf", "-utf8", "a.txt"});
    EXPECT_EQ(pdf.status, 0) << pdf.out;
    EXPECT_EQ(pdf.files.count("QUIRLO.PDF"), 1u);
  }
}

namespace {

// Words of many scripts: accents precomposed and combining, Greek, Cyrillic,
// CJK, Hangul, fullwidth forms, emoji, 4-byte characters; all of them
// characters on whose widths Python and the program agree.
const char* const kWords[] = {
    "\u00dcbersicht",
    "caf\u00e9",
    "na\u00efve",
    "Stra\u00dfe",
    "Ti\u1ebfng",
    "Vie\u0323\u0302t",
    "e\u0301t\u00e9",
    "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
    "\u0440\u0443\u0441\u0441\u043a\u0438\u0439",
    "\u65e5\u672c\u8a9e",
    "\u4e2d\u6587\u5b57",
    "\ud55c\uad6d\uc5b4",
    "\uff26\uff55\uff4c\uff4c",
    "\U0001F600",
    "\u2014",
    "\u20ac\u00a0100",
    "\U00010348\U00010349",
    "plain",
    "ASCII",
    "words",
    "\t",
    "x\ty",
};

// A text of count lines from 0 to about 180 columns, the same on every run.
std::string mixed_text(int count) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::string text;
  for (int i = 0; i < count; ++i) {
    size_t words = next(26);
    for (size_t w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      text += kWords[next(sizeof kWords / sizeof kWords[0])];
    }
    text += '\n';
  }
  return text;
}

// Three layouts: narrow and bare; numbered and two-sided with multibyte
// templates; wide with a margin.
std::vector<Config> mixed_configs() {
  Config narrow = bare_30();
  Config numbered;
  numbered.PageWidth = "57";
  numbered.Sided = "2";
  numbered.TabSize = "3";
  numbered.Numbered = "1";
  numbered.EvenHeader = "\\page\\hfill{\u00b7}\u2014 \u00dcbersicht \u2014";
  numbered.OddHeader = "\u65e5\u672c\u8a9e \\filename\\hfill\\page";
  numbered.EvenFooter = "Page \\page of \\npages";
  numbered.OddFooter = "Page \\page of \\npages";
  Config wide;
  wide.PageWidth = "90";
  wide.OddMargin = "7";
  wide.OddHeader = "\\filename\\hfill\u00e9\u00e9 \\page";
  wide.OddFooter = "Page \\page of \\npages";
  return {narrow, numbered, wide};
}

// -utf8 for true, -utf8- (bytes) for false.
std::vector<std::string> args_for(bool utf8) {
  std::vector<std::string> args = {"-c", "q.cfg", "text.txt"};
  args.insert(args.begin(), utf8 ? "-utf8" : "-utf8-");
  return args;
}

// Every byte of text that is not white space, in its order.
std::string ink(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c != ' ' && (c < '\t' || c > '\r')) s += c;
  }
  return s;
}

}  // namespace

TEST(Utf8Layout, EveryLineIsValidAndWithinThePage) {
  const std::string text = mixed_text(300);
  for (const Config& c : mixed_configs()) {
    SCOPED_TRACE("PageWidth " + c.PageWidth);
    Scratch s;
    s.write("q.cfg", c.text());
    s.write("text.txt", "\xef\xbb\xbf" + text);
    RunResult r = s.run(args_for(true));
    ASSERT_EQ(r.status, 0) << r.out;
    // The pre-scan counts alike when it splits the file into ranges of lines.
    setenv("QUIRLO_SCAN_THREADS", "4", 1);
    RunResult split = s.run(args_for(true));
    unsetenv("QUIRLO_SCAN_THREADS");
    EXPECT_EQ(split.files, r.files);
    size_t margin = std::max(std::stoul(c.OddMargin), std::stoul(c.EvenMargin));
    size_t edge = margin + std::stoul(c.PageWidth) + std::stoul(c.Numbered);
    std::vector<std::string> files = c.Sided == "1"
                                         ? std::vector<std::string>{"QUIRLO.OUT"}
                                         : std::vector<std::string>{"QUIRLO.ODD", "QUIRLO.EVN"};
    size_t pages = 0;
    for (const std::string& name : files) {
      std::vector<std::string> lines = lines_of(r.files[name]);
      std::vector<int> widths = python_widths(s, name);
      ASSERT_EQ(widths.size(), lines.size()) << name;
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(widths[i], 0) << name << " line " << i + 1
                                << " is no UTF-8: " << bytes_visible(lines[i]);
        EXPECT_LE(static_cast<size_t>(widths[i]), edge)
            << name << " line " << i + 1 << ": " << lines[i];
      }
      pages += pages_of(r.files[name], std::stoi(c.PageHeight)).size();
    }
    if (c.UseFooter == "1") {
      // The pre-scan counted the pages that the layout wrote.
      std::vector<std::string> last =
          lines_of(r.files[pages % 2 == 0 && c.Sided == "2" ? "QUIRLO.EVN" : files[0]]);
      std::string count = " of " + std::to_string(pages);
      EXPECT_NE(last[last.size() - 1 - std::stoul(c.BottomMargin)].find(count), std::string::npos);
    } else {
      // Nothing lost, nothing added: the pieces are the text.
      EXPECT_EQ(ink(r.files["QUIRLO.OUT"]), ink(text));
    }
  }
}

// An ASCII file comes out alike with and without -utf8: TABs, form feeds,
// broken lines, CRs inside lines, trailing blanks, line numbers, two sides.
TEST(Utf8Layout, AsciiTextComesOutAsWithoutTheSwitch) {
  std::string text;
  for (int i = 0; i < 120; ++i) {
    text += (i % 17 == 0 ? "\f" : "") + sample_text(i * 7 % 230) + (i % 5 == 0 ? "\tx\t" : "");
    text += i % 11 == 0 ? " \r tail  \n" : "\n";
  }
  for (Config c : mixed_configs()) {
    SCOPED_TRACE("PageWidth " + c.PageWidth);
    c.EvenHeader = "\\page\\hfill{-}\\filename";
    c.OddHeader = "\\filename\\hfill{=}\\page";
    Scratch s;
    s.write("q.cfg", c.text());
    s.write("text.txt", text);
    RunResult bytes = s.run(args_for(false));
    RunResult columns = s.run(args_for(true));
    EXPECT_EQ(bytes.status, 0) << bytes.out;
    EXPECT_EQ(columns.status, bytes.status);
    EXPECT_EQ(columns.out, bytes.out);
    EXPECT_EQ(columns.err, bytes.err);
    EXPECT_EQ(columns.files, bytes.files);
  }
}

namespace {

// FNV-1a, 64 bits: a digest that stays the same on every machine.
uint64_t digest(const std::string& bytes) {
  uint64_t h = 14695981039346656037u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211u;
  }
  return h;
}

}  // namespace

// Without -utf8 the same UTF-8 text is laid out by bytes exactly as before the
// switch existed: the digests are those of the output files of that layout.
TEST(Utf8Layout, WithUtf8MinusUtf8TextKeepsItsByteLayout) {
  const uint64_t expected[] = {18149344580823328425u, 6676616424749998145u, 7855872987574906631u};
  const std::string text = mixed_text(300);
  std::vector<Config> configs = mixed_configs();
  for (size_t i = 0; i < configs.size(); ++i) {
    SCOPED_TRACE("PageWidth " + configs[i].PageWidth);
    Scratch s;
    s.write("q.cfg", configs[i].text());
    s.write("text.txt", text);
    RunResult r = s.run(args_for(false));
    EXPECT_EQ(r.status, 0) << r.out;
    std::string all;
    for (const char* name : {"QUIRLO.OUT", "QUIRLO.ODD", "QUIRLO.EVN"})
      all += r.files[name];
    EXPECT_EQ(digest(all), expected[i]);
  }
}

// Only the file's first bytes can be its byte-order mark, also where the
// pre-scan counts ranges of the file in threads. 120 lines of 10 bytes after
// a mark: the ranges of two, three and four threads begin at lines 30, 60
// and 90, one of which here starts with a mark and then a form feed (not at
// the line's start: refused) or text (kept as a zero-width character).
TEST(Utf8Layout, ByteOrderMarkOnlyAtTheFileStartWhenThePreScanSplitsIt) {
  const std::string mark = "\xef\xbb\xbf";
  const std::string refused =
      error_report("FormFeed (ASCII 12) character NOT at the beginning of a line.");
  for (const std::string& line60 : {mark + "\fline5\n", mark + "line56\n"}) {
    SCOPED_TRACE(bytes_visible(line60));
    std::string text = mark + "\fline 100\n";
    for (int i = 1; i < 120; ++i)
      text += i == 60 ? line60 : "line " + std::to_string(1000 + i) + "\n";
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("in.txt", text);
    RunResult one = s.run({"-utf8", "in.txt"});
    EXPECT_EQ(one.status, line60[3] == '\f' ? 1 : 0);
    EXPECT_EQ(one.out.find(refused) != std::string::npos, line60[3] == '\f') << one.out;
    for (const char* threads : {"2", "4"}) {
      setenv("QUIRLO_SCAN_THREADS", threads, 1);
      RunResult split = s.run({"-utf8", "in.txt"});
      unsetenv("QUIRLO_SCAN_THREADS");
      EXPECT_EQ(split.status, one.status) << threads << " threads";
      EXPECT_EQ(split.out, one.out) << threads << " threads";
      EXPECT_EQ(split.files, one.files) << threads << " threads";
    }
  }
}

// As UTF-8 a file of nothing but a byte-order mark holds no text: it is an
// empty file, on one thread or two. With -utf8- the mark is three bytes of
// text.
TEST(Utf8Layout, AFileOfOnlyAByteOrderMarkIsEmpty) {
  Config c = bare_30();
  Scratch s;
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", "\xef\xbb\xbf");
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    Launch launch;
    launch.env = {{"QUIRLO_SCAN_THREADS", threads}};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-utf8", "a.txt"}, std::vector<std::string>{"a.txt"}}) {
      RunResult r = s.finish(s.start(args, launch));
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.err, "\r\na.txt: ** EMPTY file ** ");
      EXPECT_EQ(r.files["QUIRLO.OUT"], "");
    }
    RunResult bytes = s.finish(s.start({"-utf8-", "a.txt"}, launch));
    EXPECT_EQ(bytes.err, "\r\na.txt: [1] ");
    EXPECT_EQ(shown(lines_of(bytes.files["QUIRLO.OUT"])),
              shown(lines_of(one_sided_pages(c, "A.TXT", {"\xef\xbb\xbf"}))));
  }
}

// Without -utf8 or -utf8-, a file that is valid UTF-8 and holds a character
// of more than one byte is laid out as with -utf8, any other file as with
// -utf8-: ASCII, code page 437, Latin-1, UTF-8 with one bad byte, however far
// into the file it comes, and wherever the first character of several bytes
// stands. Small files and large ones, counted in one pass or by threads.
TEST(Utf8Layout, UtfEightTextIsRecognised) {
  const std::string lines = mixed_text(300);
  const std::string ascii = repeat(sample_text(60) + "\t" + sample_text(33) + "\n", 2000);
  const std::string far = repeat("plain text " + sample_text(50) + "\n", 3000);  // past the probe
  struct {
    const char* what;
    std::string text;
    bool columns;
  } cases[] = {
      {"ASCII", ascii, false},
      {"valid UTF-8", lines, true},
      {"a byte-order mark, then ASCII", "\xef\xbb\xbf" + ascii, true},
      {"code page 437", repeat("\xc9\xcd\xcd\xbb line \x82t\x82\n", 500), false},
      {"Latin-1", repeat("caf\xe9 na\xefve\n", 500), false},
      {"UTF-8 with one bad byte late", lines + lines + "caf\xe9\n", false},
      {"UTF-8 with one bad byte past the probe", lines + far + "caf\xe9\n", false},
      {"ASCII, then UTF-8 past the probe", far + lines, true},
      {"ASCII, then a character cut by the end", far + "\xe4\xb8", false},
  };
  Config c = mixed_configs()[1];
  for (const auto& k : cases) {
    Scratch s;
    s.write("q.cfg", c.text());
    s.write("text.txt", k.text);
    for (const char* threads : {"1", "3"}) {
      SCOPED_TRACE(std::string(k.what) + ", threads " + threads);
      Launch launch;
      launch.env = {{"QUIRLO_SCAN_THREADS", threads}};
      RunResult recognised = s.finish(s.start({"-c", "q.cfg", "text.txt"}, launch));
      RunResult forced = s.finish(s.start(args_for(k.columns), launch));
      ASSERT_EQ(forced.status, 0) << forced.out;
      EXPECT_EQ(recognised.status, forced.status);
      EXPECT_EQ(recognised.out, forced.out);
      EXPECT_EQ(recognised.err, forced.err);
      EXPECT_TRUE(recognised.files == forced.files) << "the pages differ";
      RunResult other = s.finish(s.start(args_for(!k.columns), launch));
      if (k.text != ascii) {
        EXPECT_FALSE(other.files == forced.files) << "the case does not tell the two ways apart";
      }
    }
  }
}
