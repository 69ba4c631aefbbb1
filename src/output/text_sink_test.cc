/*
 * Checks the bytes that pages leave in the output files when they are written through a PageSink.
 * The side given to begin_page holds for the lines up to the next page, so the line calls name no
 * side. The files are read back only after close, or looked for after a discard.
 */
#include "output/text_sink.h"

#include <string>

#include <gtest/gtest.h>

#include "e2e.h"
#include "unit_support.h"

namespace {

Span span(const char* s) {
  return {s, std::char_traits<char>::length(s)};
}

class TextSink : public testing::Test {
 protected:
  PageSink& open(int sided) { return outputs_.open(sided); }
  void close() { outputs_.close(); }

  // Members go in reverse order, so outputs_ is destroyed while the directory it wrote in is still
  // there.
  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
  TestOutputs outputs_;
};

}  // namespace

TEST_F(TextSink, OneSidedSendsBothSidesToOneFile) {
  PageSink& sink = open(1);
  sink.begin_page(1, kOddSide);
  sink.put_line({"", 0}, span("odd"));
  sink.end_page();
  sink.begin_page(2, kEvenSide);
  sink.put_line({"", 0}, span("even"));
  sink.put_blank_lines(2);
  sink.put_line(span("lead "), span("text"));
  sink.end_page();
  close();
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "odd\r\neven\r\n\r\n\r\nlead text\r\n");
  EXPECT_FALSE(dir_.exists("QUIRLO.ODD"));
  EXPECT_FALSE(dir_.exists("QUIRLO.EVN"));
}

TEST_F(TextSink, TwoSidedSendsEachPageToTheFileOfItsSide) {
  PageSink& sink = open(2);
  const char* texts[] = {"page 1", "page 2", "page 3"};
  for (int page = 1; page <= 3; ++page) {
    // Pages 1 and 3 are odd, so the sink has to return to the odd file after page 2.
    sink.begin_page(page, page % 2 == 1 ? kOddSide : kEvenSide);
    sink.put_line({"", 0}, span(texts[page - 1]));
    if (page == 2) sink.put_blank_lines(1);
    sink.end_page();
  }
  close();
  EXPECT_EQ(dir_.read("QUIRLO.ODD"), "page 1\r\npage 3\r\n");
  EXPECT_EQ(dir_.read("QUIRLO.EVN"), "page 2\r\n\r\n");
  EXPECT_FALSE(dir_.exists("QUIRLO.OUT"));
}

// What the files get of a line: the lead goes with its text, and only when
// no text is left does the lead lose its trailing blanks too.
TEST_F(TextSink, TrailingWhiteSpaceOfTheWholeLineGoes) {
  PageSink& sink = open(1);
  sink.begin_page(1, kOddSide);
  sink.put_line(span("  "), span("text \t\r\n"));
  // The text trims to nothing, so the trimming goes on into the lead: "  12  " becomes "  12".
  sink.put_line(span("  12  "), span(" \r\n"));
  sink.start_line(span("    "), span("held "));
  // The blank that ended "held " is now inside the line and stays, as does the CR; the blanks
  // after "more" and the all-blank piece that follows turn out to end the line and go.
  sink.add_to_line(span("\rmore  "));
  sink.add_to_line(span("  "));
  sink.end_line();
  sink.end_page();
  close();
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "  text\r\n  12\r\n    held \rmore\r\n");
}

TEST_F(TextSink, DiscardTakesAwayWhatWasOpened) {
  dir_.write("QUIRLO.OUT", "kept");
  dir_.write("QUIRLO.ODD", "an earlier run");
  open(2);
  outputs_.discard();
  EXPECT_FALSE(dir_.exists("QUIRLO.ODD"));
  EXPECT_FALSE(dir_.exists("QUIRLO.EVN"));
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "kept");
}
