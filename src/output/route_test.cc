/*
 * Checks which of the three output files a line reaches, given the number of sides passed to
 * open_outputs and the side passed with each line. The tests write through free functions and
 * close the outputs, then either commit them before reading the files back or discard them.
 */
#include "output/route.h"

#include <string>

#include <gtest/gtest.h>

#include "e2e.h"
#include "output/outstream.h"
#include "output/replace.h"

namespace {

Span span(const char* s) {
  return {s, std::char_traits<char>::length(s)};
}

class Route : public testing::Test {
 protected:
  void TearDown() override { release_outputs(); }

  // inside_ is built from dir_, so dir_ has to be declared first.
  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
};

}  // namespace

TEST_F(Route, OneSidedSendsBothSidesToOneFile) {
  open_outputs(1);
  put_line(span("odd"), kOddSide);
  put_line(span("even"), kEvenSide);
  put_blank_lines(2, kEvenSide);
  put_line(span("lead "), span("text"), kOddSide);
  close_outputs();
  commit_outputs();
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "odd\r\neven\r\n\r\n\r\nlead text\r\n");
  EXPECT_FALSE(dir_.exists("QUIRLO.ODD"));
  EXPECT_FALSE(dir_.exists("QUIRLO.EVN"));
}

TEST_F(Route, TwoSidedSendsEachSideToItsFile) {
  open_outputs(2);
  put_line(span("page 1"), kOddSide);
  put_line(span("page 2"), kEvenSide);
  put_blank_lines(1, kEvenSide);
  put_line(span("page 3"), kOddSide);
  close_outputs();
  commit_outputs();
  EXPECT_EQ(dir_.read("QUIRLO.ODD"), "page 1\r\npage 3\r\n");
  EXPECT_EQ(dir_.read("QUIRLO.EVN"), "page 2\r\n\r\n");
  EXPECT_FALSE(dir_.exists("QUIRLO.OUT"));
}

TEST_F(Route, DiscardTakesAwayWhatWasOpened) {
  dir_.write("QUIRLO.OUT", "kept");
  // A two-sided run uses this name, so the discard removes it and the earlier text does not come
  // back; QUIRLO.OUT, no part of such a run, keeps its text.
  dir_.write("QUIRLO.ODD", "an earlier run");
  open_outputs(2);
  close_outputs();
  discard_outputs();
  EXPECT_FALSE(dir_.exists("QUIRLO.ODD"));
  EXPECT_FALSE(dir_.exists("QUIRLO.EVN"));
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "kept");
}
