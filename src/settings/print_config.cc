#include "settings/print_config.h"

#include <cstdio>
#include <cstring>

#include "settings/entries.h"
#include "settings/settings.h"

namespace {

const char kHead[] =
    "% QUIRLO.CFG: fifteen entries, one a line, in this order. A \"%\" starts a\n"
    "% comment, blank lines are skipped, no line may pass 80 characters.\n"
    "% Templates (entries 9 to 12): \\filename, \\page, \\npages, \\ptime, \\ftime,\n"
    "% \\hfill or \\hfill{c}. See quirlo(1).\n";

// The columns where the comment of an entry begins, as in the shipped
// QUIRLO.CFG; a longer template pushes it to the right.
constexpr int kNumberComment = 12;
constexpr int kTemplateComment = 28;
constexpr int kCommentGap = 2;

// "% 1  PageHeight    lines per page (30..80)". REQUIRES: comment holds
// kMaxConfigText + 1 bytes.
void format_comment(int entry, char* comment) {
  const EntryInfo& info = entry_info(entry);
  int n = std::snprintf(comment, kMaxConfigText + 1, "%% %-2d %-13s ", entry, info.name);
  std::snprintf(comment + n, kMaxConfigText + 1 - n, info.meaning, info.low, info.high);
  // The name of a template ends the comment.
  size_t len = std::strlen(comment);
  while (len > 0 && comment[len - 1] == ' ')
    comment[--len] = '\0';
}

// The entry's line; its comment goes on a line of its own before it when the
// two would pass 80 characters together.
void print_entry(int entry) {
  const EntryInfo& info = entry_info(entry);
  char number[16];
  const char* content = number;
  if (info.is_template) {
    content = entry_template(entry);
  } else {
    std::snprintf(number, sizeof number, "%d", *entry_number(entry));
  }
  char comment[kMaxConfigText + 1];
  format_comment(entry, comment);

  int len = static_cast<int>(std::strlen(content));
  int column = info.is_template ? kTemplateComment : kNumberComment;
  if (len + kCommentGap > column) column = len + kCommentGap;
  if (column + static_cast<int>(std::strlen(comment)) > kMaxConfigText) {
    std::printf("%s\n%s\n", comment, content);
  } else {
    std::printf("%-*s%s\n", column, content, comment);
  }
}

}  // namespace

void print_config() {
  std::fputs(kHead, stdout);
  for (int entry = 1; entry <= kEntryCount; ++entry)
    print_entry(entry);
}
