// The top and bottom blocks of a page, and the template language of their
// header and footer lines.

#ifndef QUIRLO_COMPOSE_HEADER_FOOTER_H_
#define QUIRLO_COMPOSE_HEADER_FOOTER_H_

#include <cstdint>

#include "output/page_sink.h"
#include "settings/settings.h"

enum PagePart { kPageTop = 0, kPageBottom = 1 };

// What the header and footer of a page are made for.
struct PageHead {
  const char* file_name;  // as \filename shows it
  uint64_t page_no;
  uint64_t page_count;
  Side side;                // chooses the templates
  const char* margin_text;  // goes in front of the header or footer line
};

// Gives sink the top block (TopMargin blank lines, then the header line and
// two blank lines when UseHeader) or the bottom block (two blank lines and
// the footer line when UseFooter, then BottomMargin blank lines) of the page
// that head describes.
void emit_header_footer(PagePart part, const PageHead& head, PageSink& sink);

// Expands the template of a page's header (part kPageTop) or footer
// (kPageBottom): \filename (upper-cased, control characters as "?"), \ptime, \ftime, \npages, \page
// and one \hfill or \hfill{c} that stretches the text to PageWidth. Ends the run with "Only one
// \hfill allowed." or, when the expansion is wider than PageWidth + Numbered, with a message that
// names the line, the page and both widths. With -utf8 the widths count columns, and c may be any
// character that takes them. REQUIRES: dst holds kExpansionSize bytes, kColumnExpansionSize with
// -utf8.
void expand_template(char* dst, PagePart part, const char* tmpl, const PageHead& head);

#endif  // QUIRLO_COMPOSE_HEADER_FOOTER_H_
