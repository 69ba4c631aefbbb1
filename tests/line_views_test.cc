// The layout places a line where the stream holds it, or with its TABs
// expanded beside it, and joins only a carried tail with what follows. Lines
// that pass from one of these ways to another must come out as if the whole
// line had been expanded and cut at once.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// TAB stops every 8 columns from the start of the line; valid where every
// TAB of the line lies in its first read of 170 characters.
std::string expanded(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out.append(8 - out.size() % 8, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

// A line cut into pieces of width characters, ended by its LF, each without
// its trailing blanks.
std::vector<std::string> pieces(const std::string& line, size_t width) {
  std::vector<std::string> out;
  std::string text = expanded(line);
  text.pop_back();  // the LF
  size_t at = 0;
  for (; text.size() - at > width; at += width)
    out.emplace_back(text.begin() + at, text.begin() + at + width);
  out.emplace_back(text.begin() + at, text.end());
  for (std::string& piece : out)
    piece.erase(piece.find_last_not_of(' ') + 1);  // as every output line
  return out;
}

}  // namespace

TEST(LineViews, LinesAcrossReadsComeOutAsIfCutWhole) {
  const std::string t = sample_text(600);
  const struct {
    const char* name;
    std::string line;  // LF included
  } cases[] = {
      {"TABs in the first read, the tail carried", "\t" + t.substr(0, 200) + "\n"},
      {"TABs in the first read, carried twice",
       "\t\t" + t.substr(0, 40) + "\t" + t.substr(40, 400) + "\n"},
      {"plain, the LF the 171st character", t.substr(0, 170) + "\n"},
      {"TAB line of 170 characters, the LF in the next read", "\t" + t.substr(0, 169) + "\n"},
      {"TAB as the 170th character", t.substr(0, 169) + "\t" + "\n"},
  };
  Config c;
  c.PageWidth = "30";
  c.OddFooter = "Page \\page of \\npages";
  std::string text;
  std::vector<std::string> body;
  int breaks = 0;
  for (const auto& k : cases) {
    std::vector<std::string> p = pieces(k.line, 30);
    text += k.line;
    body.insert(body.end(), p.begin(), p.end());
    breaks += static_cast<int>(p.size()) - 1;
  }
  // The last line without its LF, which the layout adds.
  text += "\t" + t.substr(0, 50);
  std::vector<std::string> last = pieces("\t" + t.substr(0, 50) + "\n", 30);
  body.insert(body.end(), last.begin(), last.end());
  breaks += static_cast<int>(last.size()) - 1;

  Scratch s;
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", text);
  RunResult r = s.run({"a.txt"});
  std::string want = one_sided_pages(c, "A.TXT", body);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "\r\na.txt: " + page_notes(pages_of(want, 66).size()) +
                       "#LineBreaks=" + std::to_string(breaks));
  EXPECT_EQ(visible(r.files["QUIRLO.OUT"]), visible(want));
}
