// The syntax of a PDF file: numbered objects written one after another into
// an output stream, the cross-reference table that finds them, and the
// compression of streams. It knows nothing of pages or fonts.
//
// Objects take their numbers in the order they are written, from
// kPdfFirstFreeObject on; the few that are written last but referred to from
// the start (catalog, page tree, document information, fonts) have the fixed
// numbers below. Only the offset of each object is kept, as a few bytes of
// difference from the one before, so that a document of a million pages
// needs a few megabytes for its table and nothing else.

#ifndef QUIRLO_OUTPUT_PDF_OBJECTS_H_
#define QUIRLO_OUTPUT_PDF_OBJECTS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/outstream.h"

enum PdfFixedObject {
  kPdfCatalog = 1,
  kPdfPageTree = 2,
  kPdfInfo = 3,
  kPdfFontDict = 4,  // the fonts of every page, by name
  kPdfFirstFreeObject = 5,
};

struct PdfObjects {
  OutStream* out;
  uint64_t fixed_offset[kPdfFirstFreeObject];
  uint32_t next_number;                                // of the next object written
  uint64_t last_offset;                                // of the last object numbered
  uint64_t pages;                                      // page objects written
  std::vector<std::unique_ptr<uint8_t[]>> log_blocks;  // offsets, as below
  size_t log_used;                                     // bytes of the last block
};

// Starts the file with its header.
void begin_pdf_objects(PdfObjects& pdf, OutStream* out);

// Writes "N 0 obj\n" for the next number and returns N; is_page marks a page
// object for the page tree. The caller writes the object and then "endobj".
uint32_t begin_pdf_object(PdfObjects& pdf, bool is_page = false);

// Writes "N 0 obj\n" for one of the fixed numbers.
void begin_fixed_object(PdfObjects& pdf, PdfFixedObject number);

// Appends bytes to the file.
void put_pdf(PdfObjects& pdf, const char* bytes, size_t n);
void put_pdf(PdfObjects& pdf, const std::string& s);

// Writes a whole stream object: dict (without its << >>) with /Length and
// then the data, already compressed if dict says so. Returns its number.
uint32_t put_stream_object(PdfObjects& pdf, const std::string& dict, const char* data, size_t n);

// Writes the page tree (every page object in order), the cross-reference
// table and the trailer. REQUIRES: every fixed object has been written.
void finish_pdf_objects(PdfObjects& pdf, double width, double height);

// Compression of stream data, one compressor per thread (it is not shared).
struct PdfDeflater;
PdfDeflater* new_deflater();
void free_deflater(PdfDeflater* d);

// Replaces out with the zlib form (FlateDecode) of in, at the fast level the
// benchmark chose.
void deflate_into(PdfDeflater* d, const std::string& in, std::string& out);

// Number formats of the content streams and dictionaries: an integer, a
// real with at most three decimals and no trailing zeros, and one with six
// for sizes and positions whose error would add up.
void append_int(std::string& s, uint64_t n);
void append_real(std::string& s, double v);
void append_fine(std::string& s, double v);

// Appends the UTF-16 form of code in hexadecimal digits, as CMaps and text
// strings hold it.
void append_utf16_hex(std::string& s, char32_t code);

#endif  // QUIRLO_OUTPUT_PDF_OBJECTS_H_
