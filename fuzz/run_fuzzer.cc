// A whole in-process run on arbitrary input text, under one of a handful of
// configurations that the first bytes of the input choose: one- and two-sided,
// numbered or not, narrow and wide pages, headers and footers with every
// template keyword, the smallest body and the widest margins. An early end is
// an expected outcome; a crash, a sanitizer report or a broken page is not.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <utf8proc.h>

#include "fuzz_support.h"
#include "run/quirlo.h"

namespace {

constexpr size_t kChoiceBytes = 4;

const char* const kTemplates[] = {
    "\\filename\\hfill\\page",
    "\\ptime\\hfill{.}\\npages",
    "\\hfill\\ftime",
    "Page \\page of \\npages\\hfill{*}",
};

// PageHeight, TopMargin, BottomMargin: from roomy pages to two body lines
// (and, with header and footer, some that are refused).
const int kHeights[][3] = {{66, 3, 3}, {30, 0, 0},   {30, 11, 11}, {80, 30, 30},
                           {45, 2, 1}, {30, 13, 13}, {50, 0, 0},   {33, 14, 15}};
const int kMargins[] = {0, 1, 17, 40};

struct Choice {
  int page_height, page_width, sided, top, bottom, even_margin, odd_margin, tab_size;
  int numbered, use_header, use_footer;
  const char* templates[4];
  std::vector<std::string> switches;
};

Choice choose(const uint8_t* c) {
  Choice ch;
  ch.sided = (c[0] & 1) != 0 ? 2 : 1;
  ch.numbered = (c[0] >> 1) & 1;
  ch.page_width = (c[0] & 4) != 0 ? 90 : 30;
  ch.use_header = (c[0] >> 3) & 1;
  ch.use_footer = (c[0] >> 4) & 1;
  const int* h = kHeights[c[0] >> 5];
  ch.page_height = h[0];
  ch.top = h[1];
  ch.bottom = h[2];
  ch.tab_size = c[1] % 16 + 1;
  for (int i = 0; i < 4; ++i)
    ch.templates[i] = kTemplates[(c[2] >> (2 * i)) & 3];
  ch.even_margin = kMargins[c[3] & 3];
  ch.odd_margin = kMargins[(c[3] >> 2) & 3];
  if ((c[1] & 0x80) != 0) ch.switches.push_back("-tab"), ch.switches.push_back("3");
  if ((c[1] & 0x40) != 0) ch.switches.push_back("-utf8");
  if ((c[3] & 0x10) != 0) ch.switches.push_back((c[3] & 0x20) != 0 ? "-num+" : "-num-");
  if ((c[3] & 0x40) != 0) ch.switches.push_back((c[3] & 0x80) != 0 ? "-2" : "-headfooter-");
  return ch;
}

std::string config_text(const Choice& ch) {
  std::string s;
  for (int v : {ch.page_height, ch.page_width, ch.sided, ch.top, ch.bottom, ch.even_margin,
                ch.odd_margin, ch.tab_size}) {
    s += std::to_string(v) + "\r\n";
  }
  for (const char* t : ch.templates)
    s += std::string(t) + "\r\n";
  for (int v : {ch.numbered, ch.use_header, ch.use_footer})
    s += std::to_string(v) + "\r\n";
  return s;
}

// Output lines end in CR LF, and no LF stands alone.
size_t line_count(const std::string& file) {
  size_t lines = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') {
      fuzz::require(i > 0 && file[i - 1] == '\r', "every LF follows a CR");
      ++lines;
    }
  }
  fuzz::require(file.empty() || file.back() == '\n', "the file ends with a whole line");
  return lines;
}

bool contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

bool is_white(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string visible_text(const std::string& s) {
  std::string v;
  for (char c : s) {
    if (!is_white(c)) v += c;
  }
  return v;
}

// The pages of an output file, page_height lines each.
std::vector<std::string> pages_of(const std::string& file, int page_height) {
  std::vector<std::string> pages;
  size_t start = 0;
  int lines = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n' && ++lines == page_height) {
      pages.push_back(file.substr(start, i + 1 - start));
      start = i + 1;
      lines = 0;
    }
  }
  return pages;
}

// The pages in page order: odd ones from QUIRLO.ODD (or all from
// QUIRLO.OUT), even ones from QUIRLO.EVN.
std::vector<std::string> page_sequence(const std::string& odd, const std::string& even,
                                       int page_height) {
  std::vector<std::string> odd_pages = pages_of(odd, page_height);
  std::vector<std::string> even_pages = pages_of(even, page_height);
  std::vector<std::string> pages;
  for (size_t i = 0; i < odd_pages.size() || i < even_pages.size(); ++i) {
    if (i < odd_pages.size()) pages.push_back(odd_pages[i]);
    if (i < even_pages.size()) pages.push_back(even_pages[i]);
  }
  return pages;
}

// Where a footer shows "Page \page of \npages", it counts the pages that
// were written: the pre-scan's count and the layout agree.
void check_page_numbers(const std::vector<std::string>& pages, const Choice& ch) {
  for (size_t k = 0; k < pages.size(); ++k) {
    bool odd_page = k % 2 == 0 || ch.sided == 1;
    if (ch.templates[odd_page ? 3 : 2] != kTemplates[3]) continue;
    // The footer line comes just before the bottom margin.
    size_t start = 0;
    for (int line = 0; line < ch.page_height - ch.bottom - 1; ++line) {
      start = pages[k].find('\n', start) + 1;
    }
    unsigned long long number = 0;
    unsigned long long count = 0;
    fuzz::require(std::sscanf(pages[k].c_str() + start, " Page %llu of %llu", &number, &count) == 2,
                  "the footer shows its page");
    fuzz::require(number == k + 1, "pages are numbered in order");
    fuzz::require(count == pages.size(), "the page count is the number of pages written");
  }
}

// Without line numbers, header or footer, the pages add nothing but white
// space to the text, and take nothing from it but white space and form
// feeds: every other byte of the text is on the pages, in its order.
void check_nothing_lost(const std::string& text, const std::vector<std::string>& pages) {
  std::string printed;
  for (const std::string& page : pages)
    printed += visible_text(page);
  fuzz::require(printed == visible_text(text), "every character of the text is printed");
}

bool has(const std::vector<std::string>& switches, const char* s) {
  for (const std::string& a : switches) {
    if (a == s) return true;
  }
  return false;
}

// The settings after the switches, as far as the checks need them.
void apply_switches(Choice& ch) {
  if (has(ch.switches, "-num+")) ch.numbered = 1;
  if (has(ch.switches, "-num-")) ch.numbered = 0;
  if (has(ch.switches, "-headfooter-")) ch.use_header = ch.use_footer = 0;
  if (has(ch.switches, "-2")) ch.sided = 2;
}

// Whether the pages hold only the text: no line numbers, header or footer.
bool bare_pages(const Choice& ch) {
  return !ch.numbered && !ch.use_header && !ch.use_footer;
}

// Whether the data of the file (what comes before a Ctrl-Z) is well-formed
// UTF-8, which is when the program reads it as such without -utf8.
bool well_formed_utf8(const std::string& text) {
  size_t end = std::min(text.find('\x1A'), text.size());
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (size_t i = 0; i < end;) {
    utf8proc_int32_t code;
    utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(end - i), &code);
    if (length < 0) return false;
    i += static_cast<size_t>(length);
  }
  return true;
}

void check_pages(const std::string& text, const std::vector<std::string>& pages, const Choice& ch) {
  // A byte-order mark that begins a file read as UTF-8 is not text.
  bool mark = text.compare(0, 3, "\xEF\xBB\xBF") == 0 &&
              (has(ch.switches, "-utf8") || well_formed_utf8(text));
  if (bare_pages(ch)) check_nothing_lost(mark ? text.substr(3) : text, pages);
  if (ch.use_footer) check_page_numbers(pages, ch);
}

void check_outcome(int status, const std::string& text, Choice ch) {
  apply_switches(ch);
  std::string out;
  fuzz::require(fuzz::read_file("stdout.txt", &out), "standard output captured");
  bool fatal = contains(out, "!*** ERROR ***! ");
  fuzz::require(status == 0 || status == 1, "exit status 0 or 1");
  if (status == 1) {
    fuzz::require(fatal || contains(out, "\n\nNo output.\n\n"), "a failing run says why");
    return;
  }
  fuzz::require(!fatal, "a run with status 0 reports no error");
  std::string odd, even, all;
  if (ch.sided == 1) {
    fuzz::require(contains(out, "Output written to QUIRLO.OUT."), "one-sided closing message");
    fuzz::require(fuzz::read_file("QUIRLO.OUT", &all), "QUIRLO.OUT kept");
    fuzz::require(line_count(all) % ch.page_height == 0, "whole pages in QUIRLO.OUT");
    check_pages(text, page_sequence(all, "", ch.page_height), ch);
    return;
  }
  fuzz::require(contains(out, "Output written to QUIRLO.EVN and QUIRLO.ODD."),
                "two-sided closing message");
  fuzz::require(fuzz::read_file("QUIRLO.ODD", &odd) && fuzz::read_file("QUIRLO.EVN", &even),
                "QUIRLO.ODD and QUIRLO.EVN kept");
  size_t odd_lines = line_count(odd);
  size_t even_lines = line_count(even);
  fuzz::require(odd_lines % ch.page_height == 0, "whole pages in QUIRLO.ODD");
  // An empty file counts as one page that holds nothing, so only its blank
  // even page is written.
  bool empty_file = odd_lines == 0 && even_lines == static_cast<size_t>(ch.page_height);
  fuzz::require(odd_lines == even_lines || empty_file, "as many even pages as odd ones");
  if (!empty_file) check_pages(text, page_sequence(odd, even, ch.page_height), ch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::set_up(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateDir here;
  if (size < kChoiceBytes) return 0;
  Choice ch = choose(data);
  std::string config = config_text(ch);
  fuzz::write_file("QUIRLO.CFG", config.data(), config.size());
  std::string text(reinterpret_cast<const char*>(data) + kChoiceBytes, size - kChoiceBytes);
  fuzz::write_file("t.txt", text.data(), text.size());
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.ODD", "QUIRLO.EVN"})
    unlink(name);

  std::vector<std::string> args = {"/nowhere/quirlo"};
  args.insert(args.end(), ch.switches.begin(), ch.switches.end());
  args.push_back("t.txt");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int status;
  {
    fuzz::Quiet quiet("stdout.txt");
    status = run_quirlo(static_cast<int>(args.size()), argv.data());
  }
  check_outcome(status, text, ch);
  return 0;
}
