#include "output/pdf_objects.h"

#include <cmath>
#include <cstring>

#include <libdeflate.h>

#include "base/fatal.h"

namespace {

// The offsets log: for each numbered object, the distance from the offset
// of the one before, times two, plus one for a page object, in base-128
// digits. Most objects are a few kilobytes apart: two bytes each.
constexpr size_t kLogBlockSize = 64 * 1024;
constexpr int kDigitBits = 7;
constexpr uint8_t kMoreDigits = 0x80;

// libdeflate's fastest level; the next levels cost a third more time for a
// tenth less size.
constexpr int kDeflateLevel = 1;

// Decimals of a number, and of sizes and positions that add up over a page or
// a line.
constexpr int kRealDecimals = 3;
constexpr int kFineDecimals = 6;

// Objects per line of /Kids.
constexpr uint64_t kKidsPerLine = 16;

void log_byte(PdfObjects& pdf, uint8_t b) {
  if (pdf.log_blocks.empty() || pdf.log_used == kLogBlockSize) {
    pdf.log_blocks.emplace_back(new uint8_t[kLogBlockSize]);
    pdf.log_used = 0;
  }
  pdf.log_blocks.back()[pdf.log_used++] = b;
}

void log_offset(PdfObjects& pdf, uint64_t offset, bool is_page) {
  uint64_t v = (offset - pdf.last_offset) << 1 | (is_page ? 1 : 0);
  pdf.last_offset = offset;
  while (v >= kMoreDigits) {
    log_byte(pdf, static_cast<uint8_t>(v | kMoreDigits));
    v >>= kDigitBits;
  }
  log_byte(pdf, static_cast<uint8_t>(v));
}

// Reads the log back in order.
struct LogReader {
  const PdfObjects& pdf;
  size_t block = 0;
  size_t at = 0;
  uint64_t offset = 0;

  // The next object's offset; *is_page whether it is a page.
  uint64_t next(bool* is_page) {
    uint64_t v = 0;
    for (int shift = 0;; shift += kDigitBits) {
      size_t end = block + 1 == pdf.log_blocks.size() ? pdf.log_used : kLogBlockSize;
      if (at == end) {
        ++block;
        at = 0;
      }
      uint8_t b = pdf.log_blocks[block][at++];
      v |= static_cast<uint64_t>(b & ~kMoreDigits) << shift;
      if ((b & kMoreDigits) == 0) break;
    }
    *is_page = (v & 1) != 0;
    offset += v >> 1;
    return offset;
  }
};

void put_object_line(PdfObjects& pdf, uint32_t number) {
  std::string s;
  append_int(s, number);
  s += " 0 obj\n";
  put_pdf(pdf, s);
}

void put_page_tree(PdfObjects& pdf, double width, double height) {
  begin_fixed_object(pdf, kPdfPageTree);
  std::string s = "<</Type/Pages/MediaBox[0 0 ";
  append_fine(s, width);
  s += ' ';
  append_fine(s, height);
  s += "]/Count ";
  append_int(s, pdf.pages);
  s += "/Kids[";
  LogReader log{pdf};
  uint64_t kids = 0;
  for (uint32_t n = kPdfFirstFreeObject; n < pdf.next_number; ++n) {
    bool is_page;
    log.next(&is_page);
    if (!is_page) continue;
    s += ++kids % kKidsPerLine == 0 ? '\n' : ' ';
    append_int(s, n);
    s += " 0 R";
    if (s.size() >= kOutBufSize) {
      put_pdf(pdf, s);
      s.clear();
    }
  }
  s += "]>>\nendobj\n";
  put_pdf(pdf, s);
}

void append_xref_entry(std::string& s, uint64_t offset, bool in_use) {
  char entry[24];
  std::snprintf(entry, sizeof entry, "%010llu %05d %c \n", static_cast<unsigned long long>(offset),
                in_use ? 0 : 65535, in_use ? 'n' : 'f');
  s.append(entry, 20);
}

// Where the next byte of the file goes.
uint64_t pdf_position(const PdfObjects& pdf) {
  return static_cast<uint64_t>(output_position(pdf.out));
}

// v to so many decimals, rounded half away from zero, with no trailing zero;
// a value that rounds to zero is written without its sign.
void append_decimal(std::string& s, double v, int decimals) {
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i)
    scale *= 10;
  auto scaled = static_cast<uint64_t>(std::llround(std::fabs(v) * static_cast<double>(scale)));
  if (v < 0 && scaled != 0) s += '-';
  append_int(s, scaled / scale);
  uint64_t frac = scaled % scale;
  if (frac == 0) return;
  s += '.';
  for (uint64_t unit = scale / 10; frac > 0; unit /= 10) {
    s += static_cast<char>('0' + frac / unit);
    frac %= unit;
  }
}

}  // namespace

void begin_pdf_objects(PdfObjects& pdf, OutStream* out) {
  pdf.out = out;
  std::memset(pdf.fixed_offset, 0, sizeof pdf.fixed_offset);
  pdf.next_number = kPdfFirstFreeObject;
  pdf.last_offset = 0;
  pdf.pages = 0;
  pdf.log_blocks.clear();
  pdf.log_used = 0;
  // The comment of bytes above 127 tells a transfer program that the file
  // is binary.
  // 1.6 for fonts embedded as OpenType.
  put_pdf(pdf, "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
}

uint32_t begin_pdf_object(PdfObjects& pdf, bool is_page) {
  log_offset(pdf, pdf_position(pdf), is_page);
  if (is_page) ++pdf.pages;
  uint32_t n = pdf.next_number++;
  put_object_line(pdf, n);
  return n;
}

void begin_fixed_object(PdfObjects& pdf, PdfFixedObject number) {
  pdf.fixed_offset[number] = pdf_position(pdf);
  put_object_line(pdf, number);
}

void put_pdf(PdfObjects& pdf, const char* bytes, size_t n) {
  myfputs({bytes, n}, pdf.out);
}

void put_pdf(PdfObjects& pdf, const std::string& s) {
  put_pdf(pdf, s.data(), s.size());
}

uint32_t put_stream_object(PdfObjects& pdf, const std::string& dict, const char* data, size_t n) {
  uint32_t number = begin_pdf_object(pdf);
  std::string head = "<<" + dict + "/Length ";
  append_int(head, n);
  head += ">>stream\n";
  put_pdf(pdf, head);
  put_pdf(pdf, data, n);
  put_pdf(pdf, "\nendstream\nendobj\n");
  return number;
}

void finish_pdf_objects(PdfObjects& pdf, double width, double height) {
  put_page_tree(pdf, width, height);
  uint64_t xref = pdf_position(pdf);
  std::string s = "xref\n0 ";
  append_int(s, pdf.next_number);
  s += '\n';
  append_xref_entry(s, 0, false);
  for (int n = 1; n < kPdfFirstFreeObject; ++n)
    append_xref_entry(s, pdf.fixed_offset[n], true);
  LogReader log{pdf};
  for (uint32_t n = kPdfFirstFreeObject; n < pdf.next_number; ++n) {
    bool is_page;
    append_xref_entry(s, log.next(&is_page), true);
    if (s.size() >= kOutBufSize) {
      put_pdf(pdf, s);
      s.clear();
    }
  }
  s += "trailer\n<</Size ";
  append_int(s, pdf.next_number);
  s += "/Root 1 0 R/Info 3 0 R>>\nstartxref\n";
  append_int(s, xref);
  s += "\n%%EOF\n";
  put_pdf(pdf, s);
}

struct PdfDeflater {
  libdeflate_compressor* compressor;
};

PdfDeflater* new_deflater() {
  libdeflate_compressor* c = libdeflate_alloc_compressor(kDeflateLevel);
  require_memory(c);
  return new PdfDeflater{c};
}

void free_deflater(PdfDeflater* d) {
  if (d == nullptr) return;
  libdeflate_free_compressor(d->compressor);
  delete d;
}

void deflate_into(PdfDeflater* d, const std::string& in, std::string& out) {
  out.resize(libdeflate_zlib_compress_bound(d->compressor, in.size()));
  size_t n = libdeflate_zlib_compress(d->compressor, in.data(), in.size(), out.data(), out.size());
  out.resize(n);
}

void append_int(std::string& s, uint64_t n) {
  char digits[20];
  int i = 0;
  do {
    digits[i++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (i > 0)
    s += digits[--i];
}

void append_real(std::string& s, double v) {
  append_decimal(s, v, kRealDecimals);
}

void append_fine(std::string& s, double v) {
  append_decimal(s, v, kFineDecimals);
}

void append_utf16_hex(std::string& s, char32_t code) {
  static const char kHex[] = "0123456789ABCDEF";
  auto unit = [&](uint32_t u) {
    for (int shift = 12; shift >= 0; shift -= 4)
      s += kHex[(u >> shift) & 0xF];
  };
  if (code < 0x10000) {
    unit(code);
  } else {
    unit(0xD800 + ((code - 0x10000) >> 10));
    unit(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
}
