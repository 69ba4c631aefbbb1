// The configurations shipped in examples/ lay out the bundled sample: each one
// is read without complaint and gives whole pages in the files it promises.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// A file that cannot be opened gives an empty string, which the test checks for the configuration.
std::string example(const std::string& name) {
  std::ifstream in(std::string(QUIRLO_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ExampleCase {
  const char* config;
  int page_height;
  std::vector<std::string> outputs;
  const char* last_footer;  // of the last page of the last output, margin trimmed
};

// A string of nothing but spaces gives npos, which min turns into the size, so substr returns ""
// instead of throwing.
std::string trim_left(const std::string& s) {
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

}  // namespace

TEST(Examples, EachConfigurationPaginatesTheSample) {
  const ExampleCase cases[] = {
      {"QUIRLO.CFG", 66, {"QUIRLO.OUT"}, nullptr},
      {"listing.cfg", 66, {"QUIRLO.OUT"}, nullptr},
      {"report.cfg", 66, {"QUIRLO.ODD", "QUIRLO.EVN"}, "Page 4 of 4"},
      {"narrow.cfg", 48, {"QUIRLO.OUT"}, nullptr},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.config);
    // A fresh directory per case keeps one case's QUIRLO.OUT out of the next one's file count.
    Scratch s;
    std::string config = example(c.config);
    ASSERT_FALSE(config.empty()) << "cannot read examples/" << c.config;
    s.write(c.config, config);
    s.write("sample.txt", example("sample.txt"));

    RunResult r = s.run({"-c", c.config, "sample.txt"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    // The two inputs, configuration and sample, are counted too: report.cfg with its two outputs
    // must leave 4 files.
    EXPECT_EQ(r.files.size(), 2 + c.outputs.size());

    size_t pages = 0;
    for (const std::string& name : c.outputs) {
      // Checked before the lookup below, since operator[] would add an empty entry for a missing
      // name.
      ASSERT_EQ(r.files.count(name), 1u) << name;
      auto split = pages_of(r.files[name], c.page_height);
      ASSERT_FALSE(split.empty()) << name;
      EXPECT_NE(split.back().back(), "<short page>") << name << ":\n" << visible(r.files[name]);
      // Zero marks the first output; a second one must match its page count.
      if (pages != 0) {
        EXPECT_EQ(split.size(), pages) << "both sides hold as many pages";
      }
      pages = split.size();
    }
    if (c.last_footer != nullptr) {
      auto split = pages_of(r.files[c.outputs.back()], c.page_height);
      const auto& last = split.back();
      // On a 66-line page this is index 62, the 63rd line, with three lines below it.
      EXPECT_EQ(trim_left(last[c.page_height - 4]), c.last_footer);
    }
  }
}
