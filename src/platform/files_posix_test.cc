#include "platform/files.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Sets TZ for the life of the object and puts the old value back after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// The packed words as "yyyy-mm-dd hh:mm", seconds left out.
std::string unpacked(uint16_t date, uint16_t time) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", 1980 + (date >> 9), (date >> 5) & 15,
                date & 31, time >> 11, (time >> 5) & 63);
  return buf;
}

}  // namespace

TEST(PackDosTime, LocalTimeClampedTo1980Through2107) {
  struct {
    const char* tz;
    int64_t seconds;
    const char* expected;
  } samples[] = {
      {"UTC", 857552851, "1997-03-05 09:07"},  // 09:07:31
      {"UTC", 315532800, "1980-01-01 00:00"},  // the first time a packed date holds
      {"UTC", 315532799, "1980-01-01 00:00"},  // Dec 31 1979, 23:59:59
      {"UTC", 0, "1980-01-01 00:00"},
      {"UTC", -1, "1980-01-01 00:00"},
      {"UTC", -10000000000LL, "1980-01-01 00:00"},  // 1653
      {"UTC", 951825600, "2000-02-29 12:00"},
      // Inside the first and the last year nothing is clamped.
      {"UTC", 329920496, "1980-06-15 12:34"},
      {"UTC", 347155199, "1980-12-31 23:59"},
      {"UTC", 4323283200LL, "2107-01-01 00:00"},
      {"UTC", 4337584496LL, "2107-06-15 12:34"},
      {"UTC", 4354819199LL, "2107-12-31 23:59"},   // the last time a packed date holds
      {"UTC", 4354819200LL, "2107-12-31 23:59"},   // Jan 1 2108, 00:00
      {"UTC", 32503680000LL, "2107-12-31 23:59"},  // 3000
      // Further out than the system's calendar reaches: still the upper bound.
      {"UTC", 100000000000000000LL, "2107-12-31 23:59"},
      {"UTC", INT64_MAX, "2107-12-31 23:59"},
      {"UTC", INT64_MIN, "1980-01-01 00:00"},
      // Local time, also at the bounds: 5 hours behind UTC.
      {"EST5", 857552851, "1997-03-05 04:07"},
      {"EST5", 315550800, "1980-01-01 00:00"},  // 05:00 UTC is local midnight
      {"EST5", 315543600, "1980-01-01 00:00"},  // 22:00 on Dec 31 1979, local
      {"EST5", 4354837199LL, "2107-12-31 23:59"},
      {"EST5", 4354837200LL, "2107-12-31 23:59"},
  };
  for (const auto& s : samples) {
    ScopedTimeZone zone(s.tz);
    uint16_t date = 0xabcd;
    uint16_t time = 0xabcd;
    pack_dos_time(s.seconds, &date, &time);
    EXPECT_EQ(unpacked(date, time), s.expected) << s.seconds << " in " << s.tz;
  }
}

TEST(PackDosTime, KeepsSecondsInTwoSecondSteps) {
  ScopedTimeZone zone("UTC");
  uint16_t date;
  uint16_t time;
  pack_dos_time(857552851, &date, &time);  // Mar 5 1997, 09:07:31
  EXPECT_EQ(date, (17 << 9) | (3 << 5) | 5);
  EXPECT_EQ(time, (9 << 11) | (7 << 5) | 15);
}

TEST(DirPartLength, OnlySlashSeparates) {
  const struct {
    const char* path;
    size_t expected;
  } samples[] = {
      {"", 0},        {"a.txt", 0}, {"/", 1},        {"/a.txt", 1},
      {"d/a.txt", 2}, {"d/e/", 4},  {"d\\a.txt", 0}, {"c:a.txt", 0},
  };
  for (const auto& s : samples)
    EXPECT_EQ(dir_part_length(s.path), s.expected) << s.path;
}

TEST(CreateUnnamedTemp, HoldsWhatIsWrittenUnderNoName) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/quirlo-unnamed-XXXXXX";
  std::vector<char> made(pattern.begin(), pattern.end() + 1);
  const char* dir = mkdtemp(made.data());
  ASSERT_NE(dir, nullptr);
  int handle = create_unnamed_temp(dir);
  ASSERT_GE(handle, 0);
  const std::string text = "a document\n";
  EXPECT_EQ(write_file(handle, text.data(), text.size()), static_cast<long>(text.size()));
  // The directory can go while the file is open: nothing is in it.
  EXPECT_EQ(rmdir(dir), 0);
  ASSERT_TRUE(seek_file(handle, 0));
  char back[32] = {};
  EXPECT_EQ(read_file(handle, back, sizeof back), static_cast<long>(text.size()));
  EXPECT_EQ(std::string(back), text);
  EXPECT_EQ(close_file(handle), 0);
  EXPECT_EQ(create_unnamed_temp(dir), -1);  // no directory
}
