/*
 * Breaks the system time into local calendar fields.
 */
#include "platform/clock.h"

#include <ctime>

DateTime current_time() {
  time_t now = time(nullptr);
  struct tm local;
  // A failed conversion gives year 1900, month 1, day 0.
  if (localtime_r(&now, &local) == nullptr) local = tm{};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}
