#include "platform/temp_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

std::string make_temp(const std::string& final_name) {
  std::string temp(final_name.size() + kTempNameExtra + 1, '\0');
  int handle = create_temp_beside(final_name.c_str(), temp.data());
  EXPECT_GE(handle, 0) << final_name << ": " << std::strerror(errno);
  if (handle >= 0) close(handle);
  temp.resize(std::strlen(temp.c_str()));
  return temp;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

}  // namespace

// Whatever holds the final name, the temporary file is a new regular file of
// its own beside it, and the rename puts it in the name's place without
// writing through a link.
TEST(TempFiles, ANewFileBesideTheFinalNameReplacesWhateverHoldsIt) {
  struct {
    const char* name;
    void (*plant)(const std::string& path, const std::string& victim);
  } cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}},
      {"a file anyone may write",
       [](const std::string& p, const std::string&) {
         std::FILE* f = std::fopen(p.c_str(), "w");
         ASSERT_NE(f, nullptr);
         std::fputs("old pages", f);
         std::fclose(f);
         ASSERT_EQ(chmod(p.c_str(), 0666), 0);
       }},
      {"a link to a file",
       [](const std::string& p, const std::string& v) {
         ASSERT_EQ(symlink(v.c_str(), p.c_str()), 0);
       }},
      {"a dangling link",
       [](const std::string& p, const std::string&) {
         ASSERT_EQ(symlink("/nowhere/x", p.c_str()), 0);
       }},
      {"a FIFO",
       [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
  };
  mode_t old_mask = umask(027);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    std::string final_name = s.dir() + "/QUIRLO.OUT";
    s.write("victim.txt", "precious");
    c.plant(final_name, s.dir() + "/victim.txt");

    std::string temp = make_temp(final_name);
    EXPECT_EQ(temp.substr(0, s.dir().size() + 13), s.dir() + "/.QUIRLO.OUT.");
    EXPECT_EQ(temp.size(), final_name.size() + 8);
    EXPECT_EQ(mode_of(temp), S_IFREG | 0640);
    s.write(temp.substr(s.dir().size() + 1), "pages");

    EXPECT_TRUE(rename_temp(temp.c_str(), final_name.c_str()));
    EXPECT_EQ(mode_of(final_name), S_IFREG | 0640);
    EXPECT_EQ(s.read("QUIRLO.OUT"), "pages");
    EXPECT_EQ(s.read("victim.txt"), "precious");
    EXPECT_FALSE(s.exists(temp.substr(s.dir().size() + 1)));
  }
  umask(old_mask);
}

// A directory that took the final name while the run went on stays there,
// whole, and the new file keeps its temporary name.
TEST(TempFiles, DirectoryAtTheFinalNameIsNotReplaced) {
  Scratch s;
  std::string final_name = s.dir() + "/QUIRLO.OUT";
  std::string temp = make_temp(final_name);
  ASSERT_EQ(mkdir(final_name.c_str(), 0700), 0);
  s.write("QUIRLO.OUT/kept", "kept");
  EXPECT_FALSE(rename_temp(temp.c_str(), final_name.c_str()));
  EXPECT_EQ(mode_of(final_name) & S_IFMT, S_IFDIR);
  EXPECT_EQ(s.read("QUIRLO.OUT/kept"), "kept");
  EXPECT_EQ(mode_of(temp) & S_IFMT, S_IFREG);
  remove_temp(temp.c_str());
}

TEST(TempFiles, EachCallMakesADifferentFile) {
  Scratch s;
  std::string final_name = s.dir() + "/QUIRLO.EVN";
  std::string a = make_temp(final_name);
  std::string b = make_temp(final_name);
  EXPECT_NE(a, b);
  remove_temp(a.c_str());
  remove_temp(b.c_str());
  EXPECT_FALSE(s.exists(a.substr(s.dir().size() + 1)));
}

TEST(TempFiles, RemoveTempsTakesWhatIsStillOnTheList) {
  Scratch s;
  std::string renamed = make_temp(s.dir() + "/QUIRLO.ODD");
  ASSERT_TRUE(rename_temp(renamed.c_str(), (s.dir() + "/QUIRLO.ODD").c_str()));
  std::string left = make_temp(s.dir() + "/QUIRLO.EVN");
  s.write("spool", "input");
  s.write("kept", "input");
  std::string spool = s.dir() + "/spool";
  std::string kept = s.dir() + "/kept";
  ASSERT_TRUE(remember_temp(spool.c_str()));
  ASSERT_TRUE(remember_temp(kept.c_str()));
  forget_temp(kept.c_str());

  remove_temps();
  EXPECT_FALSE(s.exists(left.substr(s.dir().size() + 1)));
  EXPECT_FALSE(s.exists("spool"));
  EXPECT_TRUE(s.exists("kept"));
  EXPECT_TRUE(s.exists("QUIRLO.ODD"));  // renamed into place: no longer temporary
}
