// Writes a deterministic corpus of real-looking plain text for the benchmark:
// the same kind and size give the same bytes on every machine.
//
//   quirlo_corpus text|long|utf8 MEGABYTES FILE
//
// "text" is ordinary prose and code: lines mostly shorter than the page, TABs
// in code and tables, about one line in forty wider than the page, a form feed
// at the start of every chapter. "long" holds paragraphs written as one line of
// 200 to 4000 characters, so nearly every line is broken. "utf8" is the prose
// of "text" in UTF-8 with about 9% of its characters beyond ASCII: words of
// Latin languages with accents, Greek, Cyrillic and now and then Chinese and
// Japanese, mixed in every paragraph. A megabyte is 10^6 bytes; the file ends
// at the first line end past the size.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// splitmix64: small, fast and the same everywhere.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1.
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

const char* const kWords[] = {
    "the",       "of",        "and",       "to",       "a",          "in",        "is",
    "that",      "for",       "it",        "as",       "was",        "with",      "be",
    "by",        "on",        "not",       "he",       "this",       "are",       "or",
    "his",       "from",      "at",        "which",    "but",        "have",      "an",
    "had",       "they",      "you",       "were",     "their",      "one",       "all",
    "we",        "can",       "her",       "has",      "there",      "been",      "if",
    "more",      "when",      "will",      "would",    "who",        "so",        "no",
    "file",      "page",      "line",      "printer",  "margin",     "header",    "footer",
    "number",    "text",      "program",   "system",   "memory",     "disk",      "output",
    "input",     "buffer",    "column",    "width",    "height",     "report",    "table",
    "value",     "record",    "field",     "process",  "result",     "command",   "option",
    "window",    "screen",    "keyboard",  "machine",  "computer",   "software",  "hardware",
    "network",   "server",    "client",    "message",  "error",      "warning",   "version",
    "time",      "people",    "year",      "way",      "day",        "man",       "thing",
    "woman",     "life",      "child",     "world",    "school",     "state",     "family",
    "student",   "group",     "country",   "problem",  "hand",       "part",      "place",
    "case",      "week",      "company",   "question", "government", "night",     "point",
    "home",      "water",     "room",      "mother",   "area",       "money",     "story",
    "fact",      "month",     "lot",       "right",    "study",      "book",      "eye",
    "job",       "word",      "business",  "issue",    "side",       "kind",      "head",
    "house",     "service",   "friend",    "father",   "power",      "hour",      "game",
    "end",       "member",    "law",       "car",      "city",       "community", "name",
    "president", "team",      "minute",    "idea",     "kid",        "body",      "information",
    "back",      "parent",    "face",      "others",   "level",      "office",    "door",
    "health",    "person",    "art",       "war",      "history",    "party",     "change",
    "morning",   "reason",    "research",  "girl",     "guy",        "moment",    "air",
    "teacher",   "force",     "education", "good",     "new",        "first",     "last",
    "long",      "great",     "little",    "own",      "other",      "old",       "big",
    "high",      "different", "small",     "large",    "next",       "early",     "young",
    "important", "few",       "public",    "bad",      "same",       "able",      "said",
    "made",      "found",     "used",      "came",     "went",       "took",      "gave",
    "printed",   "written",   "stored",    "counted",  "reached",    "followed",  "carried",
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kCode[] = {
    "if (count > limit)",
    "return 0;",
    "for (i = 0; i < n; i++)",
    "buffer[pos++] = c;",
    "{",
    "}",
    "else",
    "total += size;",
    "while (*p != '\\0')",
    "fclose(fp);",
    "break;",
    "int page = 1;",
    "line = next_line(fp);",
    "printf(\"%d\\n\", n);",
    "case 'x':",
    "status = write(fd, buf, len);",
};
constexpr int kCodeCount = sizeof kCode / sizeof kCode[0];

// Words of other languages, for the utf8 kind: the share of each list and
// the characters beyond ASCII in it give about 9% of the characters of the
// text beyond ASCII. CJK words are two or three wide characters.
const char* const kLatinWords[] = {
    "été",      "café",  "über",     "straße", "niño",    "año",     "señor", "garçon",
    "français", "déjà",  "naïve",    "crème",  "fünf",    "mädchen", "größe", "são",
    "coração",  "então", "łódź",     "żółw",   "český",   "příliš",  "hôtel", "forêt",
    "fiancée",  "schön", "jalapeño", "façade", "smörgås", "ærlig",   "øre",   "åpen",
};
const char* const kGreekWords[] = {
    "και",    "του",      "είναι", "λόγος",   "γράμμα", "σελίδα", "κείμενο", "αριθμός",
    "χρόνος", "άνθρωπος", "πόλη",  "θάλασσα", "ήλιος",  "φως",    "νύχτα",   "μέρα",
};
const char* const kCyrillicWords[] = {
    "и",     "в",       "не",    "на",   "страница", "текст", "строка", "число",
    "время", "человек", "город", "море", "солнце",   "свет",  "ночь",   "день",
};
const char* const kCjkWords[] = {
    "日本", "中文", "文字",     "頁面", "印刷", "时间", "東京", "北京",
    "漢字", "かな", "カタカナ", "言葉", "世界", "問題", "電話", "学校",
};

template <size_t N>
const char* pick(Rng& rng, const char* const (&words)[N]) {
  return words[rng.below(static_cast<int>(N))];
}

// Frequent words far more often than rare ones, as in real prose.
const char* word(Rng& rng) {
  int u = rng.below(1000);
  return kWords[(u * u / 1000) * kWordCount / 1000];
}

// With the utf8 kind, a word of another language now and then.
bool g_utf8 = false;

const char* any_word(Rng& rng) {
  if (!g_utf8) return word(rng);
  int u = rng.below(1000);
  if (u < 75) return pick(rng, kLatinWords);
  if (u < 120) return pick(rng, kGreekWords);
  if (u < 165) return pick(rng, kCyrillicWords);
  if (u < 181) return pick(rng, kCjkWords);
  return word(rng);
}

// A sentence of 4 to 20 words, capitalised (when it begins in ASCII), with a
// comma now and then.
void sentence(Rng& rng, std::string& out) {
  int n = 4 + rng.below(17);
  size_t start = out.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += rng.chance(8) ? ", " : " ";
    out += any_word(rng);
  }
  if (out[start] >= 'a' && out[start] <= 'z')
    out[start] = static_cast<char>(out[start] - 'a' + 'A');
  out += rng.chance(10) ? "? " : ". ";
}

// A paragraph filled to lines of at most width characters; with width 0 it is
// one line.
void paragraph(Rng& rng, std::string& out, size_t width, bool indent) {
  std::string text;
  int sentences = 2 + rng.below(8);
  for (int i = 0; i < sentences; ++i)
    sentence(rng, text);
  text.pop_back();
  if (indent) out += '\t';
  if (width == 0) {
    out += text;
    out += '\n';
    return;
  }
  size_t column = indent ? 8 : 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    if (column > 0 && column + (end - pos) + 1 > width) {
      out += '\n';
      column = 0;
    } else if (column > 0 && pos > 0) {
      out += ' ';
      ++column;
    }
    out.append(text, pos, end - pos);
    column += end - pos;
    pos = end + 1;
  }
  out += '\n';
}

void code_block(Rng& rng, std::string& out) {
  int lines = 3 + rng.below(15);
  int depth = 1;
  for (int i = 0; i < lines; ++i) {
    out.append(depth, '\t');
    out += kCode[rng.below(kCodeCount)];
    if (rng.chance(20)) {
      out += "\t/* ";
      out += word(rng);
      out += ' ';
      out += word(rng);
      out += " */";
    }
    out += '\n';
    depth = 1 + rng.below(3);
  }
}

void table(Rng& rng, std::string& out) {
  int rows = 3 + rng.below(10);
  int cols = 2 + rng.below(4);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c > 0) out += '\t';
      if (c == 0) {
        out += word(rng);
      } else {
        out += std::to_string(rng.below(100000));
      }
    }
    out += '\n';
  }
}

// A chapter opens a new page: its title line starts with a form feed.
void chapter_title(int chapter, Rng& rng, std::string& out) {
  if (chapter > 1) out += '\f';
  out += "Chapter " + std::to_string(chapter) + ": ";
  out += word(rng);
  out += ' ';
  out += word(rng);
  out += "\n\n";
}

void text_section(Rng& rng, std::string& out) {
  int kind = rng.below(100);
  if (kind < 70) {
    paragraph(rng, out, 60 + rng.below(13), rng.chance(25));
  } else if (kind < 80) {
    paragraph(rng, out, 0, false);  // a paragraph that nobody wrapped
  } else if (kind < 92) {
    code_block(rng, out);
  } else {
    table(rng, out);
  }
  out += '\n';
}

void long_section(Rng& rng, std::string& out) {
  if (rng.chance(10)) {
    out += word(rng);
    out += ' ';
    out += word(rng);
    out += "\n\n";
    return;
  }
  std::string text;
  size_t want = 200 + rng.below(3800);
  if (rng.chance(30)) text += '\t';
  while (text.size() < want)
    sentence(rng, text);
  text.pop_back();
  out += text;
  out += "\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool known =
      argc == 4 && (std::strcmp(argv[1], "text") == 0 || std::strcmp(argv[1], "long") == 0 ||
                    std::strcmp(argv[1], "utf8") == 0);
  if (!known) {
    std::fprintf(stderr, "usage: %s text|long|utf8 MEGABYTES FILE\n", argv[0]);
    return 2;
  }
  bool long_lines = std::strcmp(argv[1], "long") == 0;
  g_utf8 = std::strcmp(argv[1], "utf8") == 0;
  uint64_t size = std::strtoull(argv[2], nullptr, 10) * 1000000;
  FILE* f = std::fopen(argv[3], "wb");
  if (f == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  Rng rng{long_lines ? 0x4c4f4e47ULL : g_utf8 ? 0x55544638ULL : 0x54455854ULL};
  uint64_t written = 0;
  int chapter = 0;
  std::string out;
  while (written < size) {
    out.clear();
    chapter_title(++chapter, rng, out);
    int sections = 20 + rng.below(200);
    for (int i = 0; i < sections; ++i) {
      if (long_lines) {
        long_section(rng, out);
      } else {
        text_section(rng, out);
      }
    }
    if (written + out.size() > size) {
      size_t cut = out.find('\n', size - written);
      if (cut != std::string::npos) out.resize(cut + 1);
    }
    written += std::fwrite(out.data(), 1, out.size(), f);
  }
  if (std::fclose(f) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
