/*
 * Checks both conversions at their edges: the empty string, 254 characters, an inner NUL, and the
 * refused 255, where the fatal error arrives as an EarlyEnd exception with its message on standard
 * output.
 */
#include "text/pstring.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/fatal.h"

TEST(ConvertStr, ToTextCarriesUpTo254Characters) {
  PString p;
  char text[kPStringMax];
  p.len = 0;
  EXPECT_STREQ(convert_str(text, p), "");
  p.len = 254;
  std::memset(p.text, 'x', 254);
  EXPECT_EQ(std::string(convert_str(text, p)), std::string(254, 'x'));
}

TEST(ConvertStr, ToTextStopsAtAnInnerNul) {
  PString p = {3, {'a', '\0', 'b'}};
  char text[kPStringMax];
  // The buffer holds a, NUL, b, NUL; the comparison reads only up to the first NUL.
  EXPECT_STREQ(convert_str(text, p), "a");
}

TEST(ConvertStr, ToPStringCarriesUpTo254Characters) {
  PString p;
  EXPECT_EQ(convert_str(&p, "")->len, 0);
  std::string s(254, 'y');
  convert_str(&p, s.c_str());
  EXPECT_EQ(std::string(p.text, p.len), s);
}

TEST(ConvertStr, Length255EndsTheRunBothWays) {
  PString p;
  // The text stays unset, since the length check throws before any character is read.
  p.len = 255;
  char text[kPStringMax];
  std::string s(255, 'z');
  testing::internal::CaptureStdout();
  EXPECT_THROW(convert_str(text, p), EarlyEnd);
  EXPECT_THROW(convert_str(&p, s.c_str()), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n!*** ERROR ***! convert_str(), length>=255\n\n"
            "\n!*** ERROR ***! convert_str(), length>=255\n\n");
}

TEST(EmptyLine, IsCrLf) { EXPECT_EQ(std::string(EmptyLine.text, EmptyLine.len), "\r\n"); }
