// Header and footer template expansion on arbitrary templates, file names and
// page numbers, at every page width, by bytes or with -utf8 by columns: the
// expansion stays within its buffer and within the width that the page
// allows, or the run ends with a report.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "compose/header_footer.h"
#include "compose/sizes.h"
#include "fuzz_support.h"
#include "settings/settings.h"
#include "text/columns.h"

namespace {

// Takes n bytes off the front of the input, fewer when it runs out.
std::string take(const uint8_t*& data, size_t& size, size_t n) {
  if (n > size) n = size;
  std::string s(reinterpret_cast<const char*>(data), n);
  data += n;
  size -= n;
  return s;
}

uint64_t take_number(const uint8_t*& data, size_t& size) {
  uint64_t n = 0;
  for (char c : take(data, size, 8))
    n = n << 8 | static_cast<unsigned char>(c);
  return n;
}

// A copy in a heap block of exactly its size, so that reading past its NUL
// is a finding.
std::unique_ptr<char[]> exact_copy(const std::string& s) {
  std::string text = s.substr(0, s.find('\0'));
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::set_up(argc, argv);
  return 0;
}

// Input: width byte, flags byte (1 numbered, 2 the latest print time, 4 a
// footer, 8 -utf8), page number, page count (8 bytes each), the file name
// length, the file name, the template.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateDir here;
  if (size < 2) return 0;
  reset_settings();
  Settings.PageWidth = 30 + data[0] % 61;
  Settings.Numbered = data[1] & 1;
  std::strcpy(Stamps.PrintTime, (data[1] & 2) != 0 ? "Dec/31/2107, 23:59" : "Mar/05/1997, 09:07");
  std::strcpy(Stamps.FileTime, "Jan/01/1980, 00:00");
  PagePart part = (data[1] & 4) != 0 ? kPageBottom : kPageTop;
  Settings.Utf8 = (data[1] & 8) != 0;
  size_t room = Settings.Utf8 ? kColumnExpansionSize : kExpansionSize;
  data += 2;
  size -= 2;
  uint64_t page_no = take_number(data, size);
  uint64_t page_count = take_number(data, size);
  std::string name_len = take(data, size, 1);
  size_t n = name_len.empty() ? 0 : static_cast<unsigned char>(name_len[0]);
  auto file_name = exact_copy(take(data, size, n));
  auto tmpl = exact_copy(take(data, size, kTemplateSize - 1));

  auto dst = std::make_unique<char[]>(room);
  bool expanded = false;
  {
    fuzz::Quiet quiet;
    try {
      expand_template(dst.get(), part, tmpl.get(),
                      {file_name.get(), page_no, page_count, kOddSide, ""});
      expanded = true;
    } catch (const EarlyEnd& end) {
      fuzz::require(end.status == kExitFatal, "a template fault is fatal");
    }
  }
  if (expanded) {
    size_t len = strnlen(dst.get(), room);
    fuzz::require(len < room, "expansion terminated");
    size_t wide = Settings.Utf8 ? text_columns(dst.get(), len) : len;
    fuzz::require(wide <= static_cast<size_t>(Settings.PageWidth + Settings.Numbered),
                  "expansion fits the page");
  }
  return 0;
}
