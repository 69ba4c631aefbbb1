// The current date and time of day.

#ifndef QUIRLO_PLATFORM_CLOCK_H_
#define QUIRLO_PLATFORM_CLOCK_H_

struct DateTime {
  int year;
  int month;  // 1 to 12
  int day;
  int hour;
  int minute;
};

// Local time.
DateTime current_time();

#endif  // QUIRLO_PLATFORM_CLOCK_H_
