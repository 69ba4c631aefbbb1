/*
 * Formats both stamps through one routine into the global Stamps: the print time from the clock,
 * the file time from packed fields or as a copy of the print time, which must then have been
 * formatted first.
 */
#include "compose/date_stamps.h"

#include <cstdio>
#include <cstring>

#include "input/lookup.h"
#include "platform/clock.h"

DateStamps Stamps;

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A damaged directory entry can hold month 0 or 13 to 15.
const char* month_name(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : "???"; }

void format_stamp(char* dst, const DateTime& t) {
  std::snprintf(dst, kStampSize, "%s/%.2d/%d, %.2d:%.2d", month_name(t.month), t.day, t.year,
                t.hour, t.minute);
}

}  // namespace

void format_print_time() {
  format_stamp(Stamps.PrintTime, current_time());
}

void format_file_time(const FoundFile& entry) {
  int date = entry.date;
  int time = entry.time;
  // The date holds 7 bits of year from 1980, 4 of month and 5 of day: 8805 gives 17, 3 and 5, thus
  // Mar/05/1997. The low 5 bits of time, the seconds, are dropped.
  DateTime t = {1980 + (date >> 9), (date >> 5) & 0x0f, date & 0x1f, time >> 11, (time >> 5) & 0x3f};
  format_stamp(Stamps.FileTime, t);
}

void set_file_time_to_print_time() {
  std::memcpy(Stamps.FileTime, Stamps.PrintTime, sizeof Stamps.FileTime);
}
