#include "settings/config.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "e2e.h"
#include "input/instream.h"
#include "settings/entries.h"
#include "settings/settings.h"

namespace {

// Reads the configuration that -c names, or none, in a directory of its own
// without a configuration, as a quiet run with no program directory would;
// returns the report of an early end, else every entry as text.
std::string read_entries(const char* c_value) {
  Scratch dir;
  CurrentDir inside(dir.dir());
  reset_settings();
  Settings.Quiet = true;
  if (c_value != nullptr) {
    std::strcpy(Settings.ConfigFileName, c_value);
    Settings.ConfigSwitch = true;
  }
  testing::internal::CaptureStdout();
  try {
    read_config();
  } catch (const EarlyEnd&) {
    release_input_streams();
    return testing::internal::GetCapturedStdout();
  }
  testing::internal::GetCapturedStdout();
  std::string entries;
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    entries += entry_info(entry).name + std::string("=");
    entries += entry_info(entry).is_template ? entry_template(entry)
                                             : std::to_string(*entry_number(entry));
    entries += "\n";
  }
  return entries;
}

}  // namespace

TEST(ReadConfig, BuiltInSettingsAreTheShippedConfiguration) {
  if (system_config_installed()) GTEST_SKIP() << "a QUIRLO.CFG is installed";
  std::string shipped = read_entries(QUIRLO_EXAMPLES "/QUIRLO.CFG");
  ASSERT_EQ(shipped.find("ERROR"), std::string::npos) << shipped;
  EXPECT_EQ(read_entries(nullptr), shipped);
}

// Without a program directory the second place is the first one again: the
// report names it once.
TEST(ReadConfig, WithoutAProgramDirectoryEachPlaceIsNamedOnce) {
  EXPECT_EQ(read_entries("my.cfg"),
            error_report("Can't open \"my.cfg\" or \"" QUIRLO_SYSCONFDIR "my.cfg\"."));
  EXPECT_EQ(read_entries("sub/my.cfg"),
            error_report("Can't open \"sub/my.cfg\" or \"" QUIRLO_SYSCONFDIR "sub/my.cfg\"."));
}
