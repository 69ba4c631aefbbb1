// End to end: -pdf draws the very pages of the text outputs into QUIRLO.PDF,
// one PDF page per page, in page order, the blank page of two-sided printing
// included; every line lies inside the printable area, the paper less its
// border.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e.h"
#include "output/sizes.h"
#include "pdf_tools.h"

namespace {

const char kWrittenPdf[] =
    "\nQUIRLO v1.4  plain text to printable pages\n\n\nOutput written to QUIRLO.PDF.\n\n";

struct LayoutCase {
  const char* name;
  Config config;
  std::string text;
  std::vector<std::string> switches;
};

Config config(int height, int width, const char* sided, int even_margin, int odd_margin,
              const char* numbered) {
  Config c;
  c.PageHeight = std::to_string(height);
  c.PageWidth = std::to_string(width);
  c.Sided = sided;
  c.EvenMargin = std::to_string(even_margin);
  c.OddMargin = std::to_string(odd_margin);
  c.Numbered = numbered;
  return c;
}

}  // namespace

TEST(PdfOutput, EveryPageReadsBackAsThePageOfTheTextOutput) {
  const std::string tabs = "a\tb\tc\n\tindented\n12345678\tnine\n";
  const std::string long_line = sample_text(250) + "\n";
  const LayoutCase cases[] = {
      {"one-sided, margins", config(30, 60, "1", 3, 12, "0"), numbered_text(1, 40), {}},
      {"two-sided: odd and even margins and templates, blank page",
       config(30, 60, "2", 2, 14, "0"),
       numbered_text(1, 40),
       {}},
      {"numbered, TABs, a long line broken",
       config(40, 50, "1", 0, 6, "1"),
       tabs + long_line + numbered_text(1, 30),
       {}},
      {"form feeds, two-sided numbered",
       config(30, 40, "2", 4, 9, "1"),
       "first\n\fsecond page\n\f\n\fafter an empty page\n" + numbered_text(1, 20),
       {}},
      {"no header or footer, -2 and -tab 4 on the command line",
       config(30, 30, "1", 1, 5, "0"),
       tabs + long_line,
       {"-2", "-tab", "4", "-headfooter-"}},
      {"an empty file: the blank page alone", config(30, 40, "2", 3, 7, "0"), "", {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.switches;
    args.push_back("a.txt");
    std::vector<std::string> pdf_args = args;
    pdf_args.insert(pdf_args.begin(), "-pdf");

    Scratch text_run;
    text_run.write("QUIRLO.CFG", c.config.text());
    text_run.write("a.txt", c.text);
    RunResult text = text_run.run(args);
    Scratch pdf_run;
    pdf_run.write("QUIRLO.CFG", c.config.text());
    pdf_run.write("a.txt", c.text);
    pdf_run.write("QUIRLO.OUT", "left alone");
    RunResult pdf = pdf_run.run(pdf_args);

    EXPECT_EQ(pdf.status, 0) << visible(pdf.out);
    EXPECT_EQ(pdf.out, kWrittenPdf);
    EXPECT_EQ(pdf.err, text.err);
    EXPECT_EQ(pdf.files.size(), 4u);  // QUIRLO.CFG, a.txt, QUIRLO.OUT, QUIRLO.PDF
    EXPECT_EQ(pdf.files["QUIRLO.OUT"], "left alone");

    PageTexts expected = text_pages(text, std::stoi(c.config.PageHeight));
    std::string path = pdf_run.dir() + "/QUIRLO.PDF";
    EXPECT_EQ(pdf_page_count(path), static_cast<int>(expected.size()));
    EXPECT_EQ(pdf_page_texts(path), layout_normalised(expected));
    EXPECT_EQ(pdf_page_grid(path, std::stoi(c.config.PageHeight)), grid_normalised(expected));
  }
}

// The lines stand inside the printable area; only the descenders of the last
// one reach below it, into the border.
TEST(PdfOutput, TheWidestPagesLieInsideThePrintableAreaOnA4AndLetter) {
  // Margin 40 on both sides, PageWidth 90, numbers of five digits: body lines
  // (40 + 7 + 85 columns) wider than headers (40 + 91), and a long line broken
  // on every page; every line as wide as these settings allow.
  Config c = config(80, 90, "2", 40, 40, "1");
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += i % 60 == 0 ? sample_text(85 * 2) + "\n" : "x\n";
  for (const char* paper : {"a4", "letter"}) {
    SCOPED_TRACE(paper);
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("a.txt", text);
    Launch launch;
    launch.env = {{"PAPERSIZE", paper}};
    ASSERT_EQ(s.finish(s.start({"-pdf", "a.txt"}, launch)).status, 0);
    std::vector<PdfPageBox> boxes;
    std::vector<PdfWord> words = pdf_words(s.dir() + "/QUIRLO.PDF", &boxes);
    ASSERT_EQ(boxes.size(), 150u);
    ASSERT_FALSE(words.empty());
    double cell = (words[0].x_max - words[0].x_min) / static_cast<double>(words[0].text.size());
    for (const PdfWord& w : words) {
      const PdfPageBox& box = boxes[w.page - 1];
      EXPECT_NEAR(box.width, std::string(paper) == "a4" ? 595.276 : 612, 0.01);
      EXPECT_GE(w.x_min, kPdfBorder) << w.text;
      EXPECT_GE(w.y_min, kPdfBorder) << w.text;
      EXPECT_LE(w.x_max, box.width - kPdfBorder) << w.text;
      EXPECT_LE(word_baseline(w), box.height - kPdfBorder + 0.01) << w.text;
      EXPECT_LE(w.y_max, box.height - kPdfBorder / 2) << w.text;
      // Every line fits the grid as it is: none had to be squeezed.
      EXPECT_NEAR((w.x_max - w.x_min) / static_cast<double>(w.text.size()), cell, 0.001) << w.text;
    }
  }
}

TEST(PdfOutput, CodePage437BytesAndControlsShowAsCharacters) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt",
          "caf\x82 \x82t\x82\n\xC9\xCD\xCD\xBB\n\xBA\xB0\xB1\xB2\xDB\xBA\n\xC8\xCD\xCD\xBC\n"
          "esc\x1B bel\x07 cr\rkept\n");
  ASSERT_EQ(s.run({"-pdf", "a.txt"}).status, 0);
  PageTexts pages = pdf_page_texts(s.dir() + "/QUIRLO.PDF");
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string> body = {
      "caf\u00E9 \u00E9t\u00E9", "\u2554\u2550\u2550\u2557", "\u2551\u2591\u2592\u2593\u2588\u2551",
      "\u255A\u2550\u2550\u255D", "esc\uFFFD bel\uFFFD cr\uFFFDkept"};
  std::string all;
  for (const std::string& line : pages[0])
    all += line + "\n";
  for (const std::string& line : body)
    EXPECT_NE(all.find(line), std::string::npos) << line << " in\n" << all;
}

TEST(PdfOutput, Utf8CharactersTakeTheColumnsTheLayoutGaveThem) {
  Scratch s;
  Config c;
  c.UseHeader = "0";
  c.UseFooter = "0";
  s.write("QUIRLO.CFG", c.text());
  // A wide character takes two columns, a combining accent none (it goes over
  // the letter before it); a byte that begins no character one, as a
  // placeholder. Wide characters follow each other without a blank between
  // them, as they are written. The monospace font lacks the wide characters
  // and U+01C4, which another font draws (or, without one, its empty box).
  s.write("a.txt", "abc \u65E5\u672C x\ncafe\u0301 \u2554\u2550\u2557 y\n\xFF z\n\u01C4 w\n");
  ASSERT_EQ(s.run({"-utf8", "-pdf", "a.txt"}).status, 0);
  std::string path = s.dir() + "/QUIRLO.PDF";
  std::vector<PdfWord> words = pdf_words(path);
  struct Expected {
    std::string text;
    int column;
  };
  const Expected expected[] = {
      {"abc", 0},    {"\u65E5\u672C", 4},
      {"x", 9},      {"cafe", 0},
      {"\u0301", 3}, {"\u2554\u2550\u2557", 5},
      {"y", 9},      {"\uFFFD", 0},
      {"z", 2},      {"\u01C4", 0},
      {"w", 2},
  };
  ASSERT_EQ(words.size(), std::size(expected));
  const PdfWord& abc = words[0];
  double cell = (abc.x_max - abc.x_min) / 3;
  for (const Expected& e : expected) {
    auto w = std::find_if(words.begin(), words.end(),
                          [&](const PdfWord& word) { return word.text == e.text; });
    ASSERT_NE(w, words.end()) << e.text;
    EXPECT_NEAR(w->x_min - abc.x_min, e.column * cell, 0.01) << e.text;
  }
  // The monospace font draws the ASCII; which fonts draw the rest is
  // fontconfig's choice among those installed.
  std::string monospaced;
  for (const PdfTextRun& run : pdf_text_runs(path)) {
    if (run.font.find("DejaVuSansMono") != std::string::npos) {
      monospaced += run.text + " ";
    } else {
      EXPECT_TRUE(std::none_of(run.text.begin(), run.text.end(),
                               [](unsigned char c) { return std::isalnum(c); }))
          << run.text << " in " << run.font;
    }
  }
  for (const char* ascii : {"abc", "x", "cafe", "y", "z", "w"})
    EXPECT_NE(monospaced.find(ascii), std::string::npos) << ascii << " in " << monospaced;
  for (const PdfFontRow& f : pdf_fonts(path))
    EXPECT_TRUE(f.embedded && f.subset && f.unicode) << f.name;
}

// The paper is looked for once the output stage has begun: a paper file that
// cannot be read, or a size that is not known, ends the run as any later
// failure does, with no document, neither a new one nor an earlier one.
TEST(PdfOutput, APaperSizeThatCannotBeHadLeavesNoPdf) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", "text\n");
  std::string paper = s.dir() + "/papersize";
  s.write("papersize", "letter\n");
  const char* asan = std::getenv("ASAN_OPTIONS");
  Launch unreadable;
  unreadable.env = {
      {"PAPERSIZE", ""},  // empty: not set
      {"PAPERCONF", paper},
      {"LD_PRELOAD", QUIRLO_FAULT_SHIM},
      {"QUIRLO_FAULT", "read:1:fail:" + paper},
      {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}};
  Launch unknown;
  unknown.env = {{"PAPERSIZE", "quarto"}};
  struct {
    const Launch& launch;
    std::string report;
  } cases[] = {
      {unreadable, "Can't read \"" + paper + "\"."},
      {unknown, "Unknown paper size \"quarto\" in PAPERSIZE."},
  };
  for (const auto& c : cases) {
    s.write("QUIRLO.PDF", "an earlier document");
    RunResult r = s.finish(s.start({"-pdf", "a.txt"}, c.launch));
    EXPECT_EQ(visible(r.out), visible(kBanner + error_report(c.report)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.size(), 3u) << "no QUIRLO.PDF and no temporary file";
    EXPECT_EQ(r.files.count("QUIRLO.PDF"), 0u) << c.report;
  }
}

TEST(PdfOutput, NothingLaidOutLeavesNoPdf) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  RunResult r = s.run({"-pdf", "missing.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + std::string("\n\nNo output.\n\n"));
  EXPECT_EQ(r.files.count("QUIRLO.PDF"), 0u);
}

// The system's limit on the size of a file makes a write fail as a full disk
// does: while the pages are drawn, or when the document is finished.
TEST(PdfOutput, AFailedWriteEndsTheRunWithItsReportAndLeavesNoPdf) {
  for (int lines : {3, 20000}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", repeat("a line of text\n", lines));
    Launch launch;
    launch.max_file_size = 1500;
    RunResult r = s.finish(s.start({"-pdf", "a.txt"}, launch));
    EXPECT_EQ(visible(r.out), visible(kBanner + error_report("Can't write \"QUIRLO.PDF\".")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.size(), 2u) << "only QUIRLO.CFG and a.txt are left";
  }
}

// A line that a CR keeps whole is drawn in pieces as it is read, and a page
// is written when it ends: neither a 100 MB line nor 100,000 pages take more
// than a few megabytes.
TEST(PdfOutput, AHeldLineOf100MegabytesAnd100000PagesNeedFewMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory would be measured";
#endif
  constexpr size_t kBlock = 1'000'000;
  const std::string block = sample_text(kBlock);
  struct Case {
    const char* name;
    int blocks;      // of the held line
    int form_feeds;  // one page each
    int pages;
  } cases[] = {
      {"a held line of 100 MB", 100, 0, 1},
      {"100,000 pages", 0, 100'000, 100'001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    // A CR right after the text width of 75 keeps the line whole.
    Config config;
    config.PageWidth = "75";
    s.write("QUIRLO.CFG", config.text());
    {
      std::FILE* f = std::fopen((s.dir() + "/a.txt").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      if (c.blocks > 0) std::fputs((std::string(75, 'x') + "\r").c_str(), f);
      for (int i = 0; i < c.blocks; ++i)
        std::fwrite(block.data(), 1, block.size(), f);
      for (int i = 0; i < c.form_feeds; ++i)
        std::fputs("\f\n", f);
      std::fputs("end\n", f);
      std::fclose(f);
    }
    Launch measured;
    measured.measure_memory = true;
    RunResult r = s.finish(s.start({"-q", "-pdf", "a.txt"}, measured));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_LT(r.max_rss_kb, 16 * 1024);
    std::string path = s.dir() + "/QUIRLO.PDF";
    EXPECT_EQ(pdf_page_count(path), c.pages);
    std::string report;
    EXPECT_TRUE(pdf_is_sound(path, &report)) << report;
  }
}

// A character that no font has is looked up once, and still copies as
// itself.
TEST(PdfOutput, ACharacterNoFontHasShowsAsTheEmptyBoxAndCopiesAsItself) {
  Scratch s;
  Config c;
  c.UseHeader = "0";
  c.UseFooter = "0";
  s.write("QUIRLO.CFG", c.text());
  // A private-use character of plane 16, in no font, after a man and a
  // zero-width joiner, over and over.
  std::string line = repeat("\xF4\x8F\xBF\xBD", 40) + "\n";
  s.write("a.txt", repeat(line, 4000) + repeat("\xF0\x9F\x91\xA8\xE2\x80\x8D", 16000) + "\n");
  RunResult r = s.run({"-q", "-utf8", "-pdf", "a.txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string path = s.dir() + "/QUIRLO.PDF";
  std::vector<PdfWord> words = pdf_words(path);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words[0].text, repeat("\xF4\x8F\xBF\xBD", 40));
  std::string report;
  EXPECT_TRUE(pdf_is_sound(path, &report)) << report;
}

// fontconfig would wait for a writer of a FIFO named as its configuration.
TEST(PdfOutput, AFontconfigFileThatIsNoRegularFileEndsTheRunBeforeThePdfIsBegun) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", "text\n");
  std::string fifo = s.dir() + "/fonts.conf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Launch launch;
  launch.env = {{"FONTCONFIG_FILE", fifo}};
  RunResult r = s.finish(s.start({"-pdf", "a.txt"}, launch));
  EXPECT_EQ(visible(r.out), visible(kBanner + error_report("Can't read \"" + fifo + "\".")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.files.count("QUIRLO.PDF"), 0u);
}

// With SOURCE_DATE_EPOCH two runs give the same bytes; the document says
// what it is, who made it and when.
TEST(PdfOutput, TwoRunsAtTheSameSourceDateGiveTheSameBytes) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("notes.txt", numbered_text(1, 200) + "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\n");
    Launch launch;
    launch.env = {{"SOURCE_DATE_EPOCH", "1700000000"}};
    RunResult r = s.finish(s.start({"-utf8", "-pdf", "notes.txt"}, launch));
    ASSERT_EQ(r.status, 0) << r.out;
    if (run == 0) {
      first = r.files["QUIRLO.PDF"];
      continue;
    }
    EXPECT_TRUE(r.files["QUIRLO.PDF"] == first) << "the two runs differ";
    std::string info = pdf_info(s.dir() + "/QUIRLO.PDF");
    EXPECT_NE(info.find("Title:           notes.txt\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         QUIRLO 1.4\n"), std::string::npos) << info;
    EXPECT_NE(info.find("CreationDate:    Tue Nov 14 22:13:20 2023 UTC\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("ModDate:         Tue Nov 14 22:13:20 2023 UTC\n"), std::string::npos)
        << info;
  }
}

// UTF-8 text is drawn as the characters it holds without -utf8, and with
// -utf8- as the bytes of code page 437.
TEST(PdfOutput, Utf8TextIsDrawnAsItsCharactersWithoutTheSwitch) {
  Scratch s;
  s.write("QUIRLO.CFG", bare_page("30", "40").text());
  s.write("a.txt", "It\u2019s caf\u00e9\n");
  struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"-pdf", "a.txt"}, "It\u2019s caf\u00e9"},
      {{"-utf8-", "-pdf", "a.txt"}, "It\u0393\u00c7\u00d6s caf\u251c\u2310"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(s.run(c.args).status, 0);
    PageTexts pages = pdf_page_texts(s.dir() + "/QUIRLO.PDF");
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[0][0], c.shown);
  }
}
