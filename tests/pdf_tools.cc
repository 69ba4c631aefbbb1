/*
 * Runs the poppler and qpdf command line tools on a PDF and parses what they print into pages,
 * words, fonts and text runs for the tests to compare. Commands go through output_of, which throws
 * when one fails; only the page count and the soundness check turn that into a return value. Word
 * boxes come first: the page readers take the grid's pitch from them, then rebuild lines from
 * pdftotext's layout or from the boxes themselves. Both end in the same normalisation that tests
 * apply to the expected pages.
 */
#include "pdf_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "output/sizes.h"

namespace {

// Within single quotes the shell takes everything literally but the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// The standard output of a command; throws when it fails.
std::string output_of(const std::string& command) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) throw std::runtime_error("popen failed: " + command);
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  // The status counts only after the output has been read to its end, so the command never blocks
  // on a full pipe. Any non-zero exit throws, and the output read so far is lost.
  if (pclose(p) != 0) throw std::runtime_error("failed: " + command);
  return out;
}

std::string trim_right(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\r' || s[n - 1] == '\n'))
    --n;
  return s.substr(0, n);
}

// Only truly empty lines go, so the lines must have been through trim_right before.
void drop_trailing_blank_lines(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
}

std::string unescape(std::string s) {
  // The ampersand comes last: "&amp;lt;" must end as "&lt;", not as "<".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, text] : kEntities) {
    // Stepping one past the replaced character keeps a new "&" from being read again: "&amp;amp;"
    // gives "&amp;".
    for (size_t at = 0; (at = s.find(entity, at)) != std::string::npos; at += 1) {
      s.replace(at, std::string(entity).size(), text);
    }
  }
  return s;
}

}  // namespace

std::string pdf_info(const std::string& path) {
  return output_of("TZ=UTC pdfinfo " + shell_quote(path));
}

std::string pdf_text(const std::string& path, bool raw) {
  return output_of(std::string("pdftotext ") + (raw ? "-raw " : "") + "-enc UTF-8 " +
                   shell_quote(path) + " -");
}

int pdf_page_count(const std::string& path) {
  std::string info;
  try {
    info = output_of("pdfinfo " + shell_quote(path));
  } catch (const std::runtime_error&) {
    return -1;
  }
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::atoi(m[1].str().c_str());
}

std::vector<PdfWord> pdf_words(const std::string& path, std::vector<PdfPageBox>* pages) {
  std::string report;
  // A non-fatal failure: the test is marked failed, yet the words are still read.
  if (!pdf_is_sound(path, &report)) ADD_FAILURE() << path << ": " << report;
  std::string xml = output_of("pdftotext -bbox -enc UTF-8 " + shell_quote(path) + " -");
  // Groups 1 and 2 belong to a page, 3 to 7 to a word. A page's tag precedes its words, so the
  // running count is their page number.
  static const std::regex kItem(
      "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
      "([^<]*)</word>");
  std::vector<PdfWord> words;
  int page = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kItem); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      ++page;
      if (pages != nullptr) pages->push_back({std::stod(m[1]), std::stod(m[2])});
      continue;
    }
    words.push_back(
        {page, unescape(m[7]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])});
  }
  return words;
}

// For a box from 100 to 123.84 the descent is 4.83, which puts the baseline at 119.01.
double word_baseline(const PdfWord& w) {
  const double kDescentShare = 483.0 / (1901 + 483);
  return w.y_max - (w.y_max - w.y_min) * kDescentShare;
}

namespace {

// The width of one character: the grid's pitch across.
double cell_width(const std::vector<PdfWord>& words) {
  for (const PdfWord& w : words) {
    // Bytes equal columns only in ASCII, so a word with any other byte is passed over. Without an
    // ASCII word the width is 0.
    bool ascii =
        std::all_of(w.text.begin(), w.text.end(), [](char c) { return c > ' ' && c < 127; });
    if (ascii) return (w.x_max - w.x_min) / static_cast<double>(w.text.size());
  }
  return 0;
}

}  // namespace

PageTexts pdf_page_texts(const std::string& path) {
  double cell = cell_width(pdf_words(path));
  char pitch[32];
  std::snprintf(pitch, sizeof pitch, "%.6f", cell);
  std::string text = output_of(std::string("pdftotext -layout -fixed ") + pitch + " -enc UTF-8 " +
                               shell_quote(path) + " -");
  PageTexts pages;
  std::istringstream in(text);
  std::string page;
  // Every page ends in a form feed.
  while (std::getline(in, page, '\f')) {
    std::vector<std::string> lines;
    std::istringstream page_in(page);
    std::string line;
    while (std::getline(page_in, line))
      lines.push_back(line);
    pages.push_back(lines);
  }
  return layout_normalised(pages);
}

std::vector<PdfTextRun> pdf_text_runs(const std::string& path) {
  std::string xml = output_of("pdftohtml -xml -i -q -stdout " + shell_quote(path));
  static const std::regex kItem(
      "<fontspec id=\"([0-9]+)\"[^>]* family=\"([^\"]*)\"|"
      "<text [^>]*font=\"([0-9]+)\">(.*?)</text>");
  static const std::regex kMarkup("<[^>]*>");
  std::map<std::string, std::string> fonts;  // id -> name
  std::vector<PdfTextRun> runs;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kItem); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      fonts[m[1]] = m[2];
    } else {
      // Markup goes before the entities are decoded, or a drawn "<" could be taken for a tag. A
      // font id not declared earlier gives an empty name.
      runs.push_back({unescape(std::regex_replace(m[4].str(), kMarkup, "")), fonts[m[3]]});
    }
  }
  return runs;
}

PageTexts pdf_page_grid(const std::string& path, int rows) {
  std::vector<PdfPageBox> boxes;
  std::vector<PdfWord> words = pdf_words(path, &boxes);
  double cell = cell_width(words);
  // One left edge for the whole document, so that pages with different margins keep their offset
  // from each other.
  double left = 1e9;
  for (const PdfWord& w : words)
    left = std::min(left, w.x_min);
  PageTexts pages(boxes.size());
  for (const PdfWord& w : words) {
    // A row's baseline is at its foot.
    double pitch = (boxes[w.page - 1].height - 2 * kPdfBorder) / rows;
    // The first row's baseline lies one pitch below the border, hence the 1 taken off: at a pitch
    // of 12, a baseline 36 below the border is row 2. Rounding absorbs small deviations in the
    // boxes.
    size_t row = std::lround((word_baseline(w) - kPdfBorder) / pitch) - 1;
    size_t column = std::lround((w.x_min - left) / cell);
    std::vector<std::string>& lines = pages[w.page - 1];
    if (lines.size() <= row) lines.resize(row + 1);
    std::string& line = lines[row];
    // Columns hold characters, UTF-8 sequences of one to four bytes: pad to
    // the column in characters, then append.
    size_t chars = 0;
    // UTF-8 continuation bytes, 10xxxxxx, are not counted.
    for (char c : line)
      chars += (c & 0xC0) != 0x80;
    if (chars < column) line.append(column - chars, ' ');
    line += w.text;
  }
  return grid_normalised(pages);
}

PageTexts grid_normalised(PageTexts pages) {
  // Two passes, since the smallest indent is known only after every page has been seen. Lines
  // indented by 12 and 3 end up at 9 and 0.
  size_t indent = std::string::npos;
  for (std::vector<std::string>& lines : pages) {
    for (std::string& line : lines) {
      line = trim_right(line);
      if (!line.empty()) indent = std::min(indent, line.find_first_not_of(' '));
    }
    drop_trailing_blank_lines(lines);
  }
  for (std::vector<std::string>& lines : pages) {
    for (std::string& line : lines) {
      if (!line.empty()) line.erase(0, indent);
    }
  }
  return pages;
}

PageTexts layout_normalised(PageTexts pages) {
  pages = grid_normalised(pages);
  // A page left without lines stays as an empty entry, so the number of pages still compares.
  for (std::vector<std::string>& lines : pages) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
      if (!line.empty()) kept.push_back(line);
    }
    lines = kept;
  }
  return pages;
}

// The report must not be null. When qpdf exits non-zero, it holds the exception's message rather
// than qpdf's own output.
bool pdf_is_sound(const std::string& path, std::string* report) {
  try {
    *report = output_of("qpdf --check " + shell_quote(path));
  } catch (const std::runtime_error& e) {
    *report = e.what();
    return false;
  }
  return report->find("No syntax or stream encoding errors") != std::string::npos;
}

std::vector<PdfFontRow> pdf_fonts(const std::string& path) {
  std::istringstream table(output_of("pdffonts " + shell_quote(path)));
  std::vector<PdfFontRow> rows;
  std::string line;
  // Two lines of headings, then one line per font: name, type words,
  // encoding, then emb, sub, uni and the object number.
  for (int i = 0; std::getline(table, line); ++i) {
    if (i < 2) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
      w.push_back(word);
    // A shorter row has no full set of columns to count back from.
    if (w.size() < 6) continue;
    size_t n = w.size();
    // The flags are counted from the end because a font type may be one word or two. In "F CID
    // TrueType Identity-H yes yes no 12 0", nine words, they are at 4, 5 and 6.
    rows.push_back({w[0], w[n - 5] == "yes", w[n - 4] == "yes", w[n - 3] == "yes"});
  }
  return rows;
}
