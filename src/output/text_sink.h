// The sink of the text outputs: every line of a page to the file of its side,
// QUIRLO.OUT for both sides in one-sided printing, QUIRLO.ODD and QUIRLO.EVN
// in two-sided printing. Its pages may be laid out in ranges by other threads
// (output/page_capture.h).

#ifndef QUIRLO_OUTPUT_TEXT_SINK_H_
#define QUIRLO_OUTPUT_TEXT_SINK_H_

#include <memory>

#include "output/outstream.h"
#include "output/page_sink.h"

// The sink that writes even pages to even and odd pages to odd, which may be
// the same stream. REQUIRES: both outlive the sink.
std::unique_ptr<PageSink> new_text_sink(OutStream* even, OutStream* odd);

#endif  // QUIRLO_OUTPUT_TEXT_SINK_H_
