// The two date stamps that templates show: the run's (\ptime) and the input
// file's (\ftime), both as "Mar/05/1997, 09:07".

#ifndef QUIRLO_COMPOSE_DATE_STAMPS_H_
#define QUIRLO_COMPOSE_DATE_STAMPS_H_

#include "compose/sizes.h"

struct FoundFile;

// The stamps of the run and of the file being laid out.
struct DateStamps {
  char PrintTime[kStampSize];
  char FileTime[kStampSize];
};

extern DateStamps Stamps;

// Fills PrintTime with the current local date and time.
void format_print_time();

// Fills FileTime from the packed DOS date and time of the file's entry.
void format_file_time(const FoundFile& entry);

// Fills FileTime with PrintTime, for an input that has no time of its own.
void set_file_time_to_print_time();

#endif  // QUIRLO_COMPOSE_DATE_STAMPS_H_
