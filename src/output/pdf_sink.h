// The sink of -pdf: every page of the layout, whatever its side, in the next
// place on the sheets of the document, its lines in the rows of the page's
// grid; each file's pages begin a sheet of their own.

#ifndef QUIRLO_OUTPUT_PDF_SINK_H_
#define QUIRLO_OUTPUT_PDF_SINK_H_

#include <memory>

#include "output/page_sink.h"
#include "output/pdf_pages.h"

// REQUIRES: document outlives the sink.
std::unique_ptr<PageSink> new_pdf_sink(PdfPages* document);

#endif  // QUIRLO_OUTPUT_PDF_SINK_H_
