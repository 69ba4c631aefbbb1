// The top and bottom blocks of a page, and the template language of their
// header and footer lines.

#ifndef QUIRLO_COMPOSE_HEADER_FOOTER_H_
#define QUIRLO_COMPOSE_HEADER_FOOTER_H_

#include <cstdint>

#include "settings/settings.h"

enum PagePart { kPageTop = 0, kPageBottom = 1 };

// Writes the top block (TopMargin blank lines, then the header line and two
// blank lines when UseHeader) or the bottom block (two blank lines and the
// footer line when UseFooter, then BottomMargin blank lines) of a page on
// side, with the templates and to the file of that side. margin_text goes in
// front of the header or footer line.
void emit_header_footer(int part, const char* file_name, uint64_t page_no, uint64_t page_count,
                        Side side, const char* margin_text);

// Expands the template of a page's header (part kPageTop) or footer
// (kPageBottom): \filename (upper-cased, control characters as "?"), \ptime, \ftime, \npages, \page
// and one \hfill or \hfill{c} that stretches the text to PageWidth. Ends the run with "Only one
// \hfill allowed." or, when the expansion is wider than PageWidth + Numbered, with a message that
// names the line, the page and both widths. With -utf8 the widths count columns, and c may be any
// character that takes them. REQUIRES: dst holds kExpansionSize bytes, kColumnExpansionSize with
// -utf8.
void expand_template(char* dst, int part, const char* tmpl, const char* file_name, uint64_t page_no,
                     uint64_t page_count);

#endif  // QUIRLO_COMPOSE_HEADER_FOOTER_H_
