/*
 * Packs dates and times into the form of a directory entry, has them formatted and compares the
 * text; the print time is checked against the clock read just before and after it. The tests write
 * to the global Stamps, and file_time fills its stamp anew on each call.
 */
#include "compose/date_stamps.h"

#include <cstring>
#include <ctime>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "input/lookup.h"
#include "settings/settings.h"

namespace {

// The year must lie in 1980 to 2107: 2108 would shift out of the 16 bits and read as 1980 again.
uint16_t packed_date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds count in steps of two, so 15 stands for 30 s.
uint16_t packed_time(int hour, int minute, int two_seconds) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | two_seconds);
}

std::string file_time(uint16_t date, uint16_t time) {
  FoundFile entry = {};
  entry.date = date;
  entry.time = time;
  // Marks the whole buffer, so that text left over from an earlier call cannot pass for a result
  // and a missing end shows as "#".
  std::memset(Stamps.FileTime, '#', sizeof Stamps.FileTime - 1);
  Stamps.FileTime[sizeof Stamps.FileTime - 1] = '\0';
  format_file_time(entry);
  return Stamps.FileTime;
}

std::string local_stamp(time_t t) {
  char buf[64];
  struct tm tm;
  localtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%b/%d/%Y, %H:%M", &tm);
  return buf;
}

}  // namespace

TEST(FormatFileTime, Samples) {
  struct {
    uint16_t date;
    uint16_t time;
    const char* expected;
  } samples[] = {
      {packed_date(1997, 3, 5), packed_time(9, 7, 15), "Mar/05/1997, 09:07"},  // 30 s dropped
      {packed_date(1980, 1, 1), packed_time(0, 0, 0), "Jan/01/1980, 00:00"},
      {packed_date(2107, 12, 31), packed_time(23, 59, 29), "Dec/31/2107, 23:59"},
      {packed_date(2000, 2, 29), packed_time(12, 0, 0), "Feb/29/2000, 12:00"},
      {packed_date(2024, 4, 10), packed_time(10, 10, 0), "Apr/10/2024, 10:10"},
      {packed_date(1999, 5, 9), 0, "May/09/1999, 00:00"},
      {packed_date(1999, 6, 1), 0, "Jun/01/1999, 00:00"},
      {packed_date(1999, 7, 1), 0, "Jul/01/1999, 00:00"},
      {packed_date(1999, 8, 1), 0, "Aug/01/1999, 00:00"},
      {packed_date(1999, 9, 1), 0, "Sep/01/1999, 00:00"},
      {packed_date(1999, 10, 1), 0, "Oct/01/1999, 00:00"},
      {packed_date(1999, 11, 1), 0, "Nov/01/1999, 00:00"},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(file_time(s.date, s.time), s.expected) << std::hex << s.date << " " << s.time;
  }
}

TEST(FormatFileTime, DamagedMonthKeepsTheRestOfTheForm) {
  // The values that the four month bits can hold besides 1 to 12.
  for (int month : {0, 13, 14, 15}) {
    std::string text = file_time(packed_date(1997, month, 5), packed_time(9, 7, 15));
    std::string rest = "/05/1997, 09:07";
    ASSERT_GT(text.size(), rest.size()) << "month " << month;
    // Only the part after the month is fixed here; what stands for the month may be any text that
    // is not empty and holds no "#".
    EXPECT_EQ(text.substr(text.size() - rest.size()), rest) << "month " << month;
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
  }
}

TEST(FormatPrintTime, IsTheCurrentLocalTime) {
  time_t before = time(nullptr);
  format_print_time();
  time_t after = time(nullptr);
  std::string text = Stamps.PrintTime;
  EXPECT_TRUE(std::regex_match(
      text, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)/[0-3][0-9]/[0-9]{4}, "
                       "[0-2][0-9]:[0-5][0-9]")))
      << text;
  // The minute may turn between the two clock readings, so the stamp may match either one.
  EXPECT_TRUE(text == local_stamp(before) || text == local_stamp(after)) << text;
}
