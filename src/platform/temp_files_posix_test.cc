/*
 * Exercises the life of an output file against real directories: make, begin, write, close, place,
 * end, with drop where a run fails. The helper made_with takes a file as far as closed, and the
 * tests then look at the directory both before and after placing, since the moment a name appears
 * matters as much as the final content. Private temporary files and the choice of the temporary
 * directory are tested at the end. Umask and TMPDIR belong to the whole process, so a test that
 * changes one puts it back.
 */
#include "platform/temp_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

constexpr uid_t kNobody = 65534;

// Uses lstat, so a link at path is reported itself and not its target. A missing name leaves the
// zeros: mode 0 and inode 0.
struct stat stat_of(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

// Makes the output final_name with text in it, closed, not yet placed.
OutputFile made_with(const std::string& final_name, const std::string& text) {
  OutputFile file;
  int handle = make_output_file(final_name.c_str(), &file);
  EXPECT_GE(handle, 0) << final_name << ": " << std::strerror(errno);
  // ASSERT_* cannot be used in a function that returns a value, so a failed make is recorded above
  // and the writing is skipped here.
  if (handle < 0) return file;
  EXPECT_TRUE(begin_output_file(&file, handle));
  EXPECT_EQ(write(handle, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(close(handle), 0);
  return file;
}

// umask both sets the mask and returns the old one, so the constructor needs one call. The
// destructor restores it also when an ASSERT_* leaves the test early.
class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : old_(umask(mask)) {}
  ~UmaskFor() { umask(old_); }

 private:
  mode_t old_;
};

}  // namespace

// Whatever holds the final name, the new file has no name of its own until
// it is placed, then takes the name's place without writing through a link.
TEST(TempFiles, ANewFileReplacesWhateverHoldsItsName) {
  struct {
    const char* name;
    void (*plant)(const std::string& path, const std::string& victim);
    mode_t mode;  // of the output placed, under the umask 027
  } cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}, 0640},
      {"a file of the process's own",
       [](const std::string& p, const std::string&) {
         std::FILE* f = std::fopen(p.c_str(), "w");
         ASSERT_NE(f, nullptr);
         std::fputs("old pages", f);
         std::fclose(f);
         // Differs from 0640, which a new file gets here (0666 without 027), so the case shows
         // that the old mode was taken over. chmod ignores the umask.
         ASSERT_EQ(chmod(p.c_str(), 0604), 0);
       },
       0604},
      {"a link to a file",
       [](const std::string& p, const std::string& v) {
         ASSERT_EQ(symlink(v.c_str(), p.c_str()), 0);
       },
       0640},
      {"a dangling link",
       [](const std::string& p, const std::string&) {
         ASSERT_EQ(symlink("/nowhere/x", p.c_str()), 0);
       },
       0640},
      {"a FIFO",
       [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
       0640},
  };
  UmaskFor mask(027);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    std::string final_name = s.dir() + "/QUIRLO.OUT";
    s.write("victim.txt", "precious");
    // An ASSERT_* that fails in plant leaves only the lambda; the loop body goes on.
    c.plant(final_name, s.dir() + "/victim.txt");
    std::vector<std::string> before = names_in(s.dir());
    struct stat old = stat_of(final_name);

    OutputFile file = made_with(final_name, "pages");
    EXPECT_EQ(file.form, OutputForm::kUnnamed);
    EXPECT_EQ(names_in(s.dir()), before) << "the new file has a name before it is placed";
    // The old holder still has the name while the pages are written. With nothing planted both
    // inodes are 0.
    EXPECT_EQ(stat_of(final_name).st_ino, old.st_ino);

    EXPECT_TRUE(place_output_file(&file, final_name.c_str()));
    end_output_file(&file);
    // Compares type and permissions together; a link still at the name would show as S_IFLNK.
    EXPECT_EQ(stat_of(final_name).st_mode, S_IFREG | c.mode);
    EXPECT_EQ(s.read("QUIRLO.OUT"), "pages");
    EXPECT_EQ(s.read("victim.txt"), "precious");
    // The name may be in the list already, as in all cases but "nothing". Sorting brings the two
    // copies together, because unique drops only adjacent ones.
    before.insert(before.begin(), "QUIRLO.OUT");
    std::sort(before.begin(), before.end());
    before.erase(std::unique(before.begin(), before.end()), before.end());
    EXPECT_EQ(names_in(s.dir()), before) << "a temporary name is left";
  }
}

// The new file takes the mode of the file it replaces, and as root its owner
// and group; but not from a file that another user left in a directory with
// the sticky bit, as in /tmp.
TEST(TempFiles, TheNewFileTakesTheOldFilesPermissions) {
  bool root = geteuid() == 0;
  struct {
    const char* name;
    mode_t dir_mode;
    mode_t old_mode;
    bool nobody_owns;  // as root only
    mode_t mode;
    bool nobody_owns_new;
  } cases[] = {
      {"private", 0700, 0600, false, 0600, false},
      {"for the group", 0700, 0640, false, 0640, false},
      {"executable", 0700, 0755, false, 0755, false},
      {"read-only", 0700, 0444, false, 0444, false},
      {"another user's, as root", 0755, 0600, true, 0600, true},
      {"another user's in a sticky directory, as root", 01777, 0666, true, 0644, false},
  };
  // A new file would get 0644 under this mask. No old mode in the table equals that, so a match
  // proves the mode was taken over, and 0644 in the sticky case proves that 0666 was not.
  UmaskFor mask(022);
  for (const auto& c : cases) {
    if (c.nobody_owns && !root) continue;
    SCOPED_TRACE(c.name);
    Scratch s;
    ASSERT_EQ(chmod(s.dir().c_str(), c.dir_mode), 0);
    std::string final_name = s.dir() + "/QUIRLO.OUT";
    s.write("QUIRLO.OUT", "old pages");
    // Set after the text is written: without root, a file of mode 0444 could not be opened for
    // writing.
    ASSERT_EQ(chmod(final_name.c_str(), c.old_mode), 0);
    if (c.nobody_owns) {
      ASSERT_EQ(chown(final_name.c_str(), kNobody, kNobody), 0);
    }

    OutputFile file = made_with(final_name, "pages");
    ASSERT_TRUE(place_output_file(&file, final_name.c_str()));
    end_output_file(&file);
    struct stat st = stat_of(final_name);
    EXPECT_EQ(st.st_mode, S_IFREG | c.mode);
    EXPECT_EQ(st.st_uid, c.nobody_owns_new ? kNobody : geteuid());
    EXPECT_EQ(st.st_gid, c.nobody_owns_new ? kNobody : getegid());
    EXPECT_EQ(s.read("QUIRLO.OUT"), "pages");
  }
}

// A directory at the final name is never made an output: found at once, or
// when it took the name while the pages were written, it stays whole, and
// the new file goes without a trace.
TEST(TempFiles, DirectoryAtTheFinalNameIsNotReplaced) {
  Scratch s;
  std::string final_name = s.dir() + "/QUIRLO.OUT";
  ASSERT_EQ(mkdir(final_name.c_str(), 0700), 0);
  OutputFile refused;
  EXPECT_EQ(make_output_file(final_name.c_str(), &refused), -1);
  EXPECT_EQ(errno, EISDIR);
  ASSERT_EQ(rmdir(final_name.c_str()), 0);

  OutputFile file = made_with(final_name, "pages");
  // The directory takes the name between the writing and the placing, so only place_output_file
  // can notice it.
  ASSERT_EQ(mkdir(final_name.c_str(), 0700), 0);
  s.write("QUIRLO.OUT/kept", "kept");
  EXPECT_FALSE(place_output_file(&file, final_name.c_str()));
  EXPECT_EQ(stat_of(final_name).st_mode & S_IFMT, S_IFDIR);
  EXPECT_EQ(s.read("QUIRLO.OUT/kept"), "kept");
  drop_output_file(&file);
  end_output_file(&file);
  EXPECT_EQ(names_in(s.dir()), std::vector<std::string>{"QUIRLO.OUT"});
}

// A file mounted on the output's name cannot be replaced: it is written in
// place, and a failed run empties it.
TEST(TempFiles, AMountOnTheNameIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file";
  Scratch s;
  s.write("source", "earlier pages");
  s.write("QUIRLO.OUT", "");
  std::string final_name = s.dir() + "/QUIRLO.OUT";
  // After a bind mount both names lead to one file, so reading "source" shows what was written
  // through QUIRLO.OUT.
  if (mount((s.dir() + "/source").c_str(), final_name.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
  }
  OutputFile file;
  int handle = make_output_file(final_name.c_str(), &file);
  ASSERT_GE(handle, 0) << std::strerror(errno);
  EXPECT_EQ(file.form, OutputForm::kInPlace);
  EXPECT_EQ(s.read("source"), "earlier pages") << "emptied before the writing begins";
  ASSERT_TRUE(begin_output_file(&file, handle));
  ASSERT_EQ(write(handle, "pages", 5), 5);
  close(handle);
  EXPECT_TRUE(place_output_file(&file, final_name.c_str()));
  // Shorter than the old text on purpose: without emptying, "pageser pages" would be left.
  EXPECT_EQ(s.read("source"), "pages");
  drop_output_file(&file);
  end_output_file(&file);
  EXPECT_EQ(s.read("source"), "");
  umount(final_name.c_str());
}

TEST(TempFiles, PrivateTempsAreNewAndTheOwnersAlone) {
  Scratch s;
  std::string final_name = s.dir() + "/spool";
  // Room for the longest name made, plus the closing NUL.
  std::string a(final_name.size() + kTempNameExtra + 1, '\0');
  std::string b = a;
  int ha = create_private_temp_beside(final_name.c_str(), a.data());
  int hb = create_private_temp_beside(final_name.c_str(), b.data());
  ASSERT_GE(ha, 0);
  ASSERT_GE(hb, 0);
  close(ha);
  close(hb);
  // Cuts the string at its NUL, so that the comparisons and sizes below see only the name.
  a.resize(std::strlen(a.c_str()));
  b.resize(std::strlen(b.c_str()));
  EXPECT_NE(a, b);
  // The 8 is the length of "/.spool.".
  EXPECT_EQ(a.substr(0, s.dir().size() + 8), s.dir() + "/.spool.");
  EXPECT_EQ(a.size(), final_name.size() + kTempNameExtra);
  EXPECT_EQ(stat_of(a).st_mode, S_IFREG | 0600);
  remove_temp(a.c_str());
  remove_temp(b.c_str());
  EXPECT_EQ(names_in(s.dir()), std::vector<std::string>{});
}

// Three files, one fate each: the placed output and the forgotten temporary stay, the one still
// listed goes.
TEST(TempFiles, RemoveTempsTakesWhatIsStillOnTheList) {
  Scratch s;
  OutputFile placed = made_with(s.dir() + "/QUIRLO.ODD", "odd");
  ASSERT_TRUE(place_output_file(&placed, (s.dir() + "/QUIRLO.ODD").c_str()));
  end_output_file(&placed);
  // 6 and 5 are the lengths of "/spool" and "/kept".
  std::string left(s.dir().size() + 6 + kTempNameExtra + 1, '\0');
  std::string kept(s.dir().size() + 5 + kTempNameExtra + 1, '\0');
  for (auto [beside, temp] : {std::pair{"/spool", &left}, std::pair{"/kept", &kept}}) {
    int handle = create_private_temp_beside((s.dir() + beside).c_str(), temp->data());
    ASSERT_GE(handle, 0);
    close(handle);
  }
  forget_temp(kept.c_str());

  remove_temps();
  std::string kept_path = kept.c_str();
  std::vector<std::string> expected = {"QUIRLO.ODD", kept_path.substr(kept_path.rfind('/') + 1)};
  // A dot sorts before "Q", so the temporary's name moves to the front.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(s.dir()), expected);
}

// An empty TMPDIR is no directory: the run's own files go to /tmp.
TEST(TempFiles, AnEmptyTmpdirMeansTmp) {
  const char* old = std::getenv("TMPDIR");
  // Copied, because setenv may invalidate the text that getenv returned; afterwards old is only
  // compared with null.
  std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", "", 1);
  EXPECT_STREQ(temp_dir(), "/tmp");
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_STREQ(temp_dir(), "/var/tmp");
  unsetenv("TMPDIR");
  EXPECT_STREQ(temp_dir(), "/tmp");
  if (old != nullptr) setenv("TMPDIR", saved.c_str(), 1);
}
