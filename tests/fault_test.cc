// File operations that fail or come up short, injected into the real binary
// by the preloaded shim of tests/fault/ (QUIRLO_FAULT, QUIRLO_FAULT_LOG).
// Every failure ends the run with its report and status 1; a read that only
// comes up short changes nothing. A real limit on file size: output_test.cc.

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e.h"
#include "input/sizes.h"
#include "output/sizes.h"

namespace {

// Sets an environment variable for the lifetime of the object; the binary
// that Scratch::run starts inherits it.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

std::string asan_options() {
  const char* old = std::getenv("ASAN_OPTIONS");
  // The shim comes first in the library list; a sanitized binary must accept
  // that instead of refusing to start.
  return std::string(old != nullptr ? old : "") + ":verify_asan_link_order=0";
}

// How the outputs of a swept run are made: as files without a name, as the
// system has them, or, where it refuses those, under temporary names.
enum class Form { kUnnamed, kNamed };

// Runs quirlo under the shim: fault is "op:n:kind:name", or "" for none; the
// calls are logged to log_path when it is not empty.
RunResult run_under_shim(const Scratch& s, const std::vector<std::string>& args,
                         const std::string& fault, const std::string& log_path = "",
                         Form form = Form::kUnnamed) {
  EnvVar preload("LD_PRELOAD", QUIRLO_FAULT_SHIM);
  EnvVar asan("ASAN_OPTIONS", asan_options());
  EnvVar request("QUIRLO_FAULT", fault);
  EnvVar log("QUIRLO_FAULT_LOG", log_path.empty() ? "/dev/null" : log_path);
  EnvVar outputs("QUIRLO_FAULT_OUTPUTS", "QUIRLO.EVN,QUIRLO.ODD");
  EnvVar refused("QUIRLO_FAULT_NO_TMPFILE", form == Form::kNamed ? "1" : "0");
  return s.run(args, "/nowhere/quirlo");
}

// One kind of call on one file, and how many times the run made it.
struct CallSite {
  std::string op;
  std::string name;
  int count;
};

// The calls of a run in the order of their first appearance in the log.
std::vector<CallSite> call_sites(const std::string& log) {
  std::vector<CallSite> sites;
  std::map<std::pair<std::string, std::string>, size_t> index;
  std::istringstream lines(log);
  std::string op;
  std::string name;
  while (lines >> op && std::getline(lines >> std::ws, name)) {
    auto key = std::make_pair(op, name);
    auto [it, added] = index.emplace(key, sites.size());
    if (added) sites.push_back({op, name, 0});
    ++sites[it->second].count;
  }
  return sites;
}

int count_of(const std::vector<CallSite>& sites, const std::string& op, const std::string& name) {
  for (const CallSite& c : sites) {
    if (c.op == op && c.name == name) return c.count;
  }
  return 0;
}

// What a spoiled call must end with; "" when the run must be undisturbed.
std::string expected_report(const std::string& op, const std::string& kind,
                            const std::string& name) {
  bool output = name.rfind("QUIRLO.", 0) == 0 && name != "QUIRLO.CFG";
  // The directory is held only against other runs: without it a run goes on.
  if (name == ".") return "";
  if (op == "open" || op == "rename" || op == "link")
    return error_report((output ? "Can't create \"" : "Can't open \"") + name + "\".");
  if (op == "read") return kind == "fail" ? error_report("Can't read \"" + name + "\".") : "";
  // A failing close of a file that was only read loses nothing.
  if (op == "close" && !output) return "";
  return error_report("Can't write \"" + name + "\".");
}

// Two-sided, numbered, over two blocks of text whatever the block sizes: the
// configuration is read, the text is checked, pre-scanned and laid out in
// several reads each, and both output files take buffer writes during the run
// and a last one at the close.
void set_up_two_sided_run(const Scratch& s) {
  Config c;
  c.Sided = "2";
  c.Numbered = "1";
  s.write("QUIRLO.CFG", c.text());
  std::string text;
  for (int i = 1; text.size() < 2 * kInBufSize + kInBufSize / 2; ++i) {
    text += "line " + std::to_string(i) + (i % 7 == 0 ? "\tafter a tab" : " of the text") + "\n";
  }
  text += "the last line has no LF";
  s.write("a.txt", text);
}

}  // namespace

// Every call of a two-sided run, spoilt in turn, in each form of the outputs,
// with and without the outputs of an earlier run to replace.
TEST(FaultSweep, EveryCallOfATwoSidedRunFailsLoudlyOrChangesNothing) {
  Scratch s;
  Scratch logs;
  set_up_two_sided_run(s);
  const std::vector<std::string> args = {"a.txt"};
  const std::map<std::string, std::string> inputs = {{"QUIRLO.CFG", s.read("QUIRLO.CFG")},
                                                     {"a.txt", s.read("a.txt")}};
  const std::string log_path = logs.dir() + "/calls";
  int points = 0;
  for (Form form : {Form::kUnnamed, Form::kNamed}) {
    for (bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(form == Form::kUnnamed ? "unnamed" : "named") +
                   (earlier ? ", over earlier outputs" : ", no earlier outputs"));
      // What the directory holds before each run, as a user's would.
      RunResult first = run_under_shim(s, args, "", "", form);
      ASSERT_EQ(first.status, 0) << first.out;
      const std::map<std::string, std::string> before = earlier ? first.files : inputs;
      auto set_up = [&] {
        for (const char* name : {"QUIRLO.EVN", "QUIRLO.ODD"})
          unlink((s.dir() + "/" + name).c_str());
        for (const auto& [name, content] : before)
          s.write(name, content);
      };
      set_up();
      unlink(log_path.c_str());
      RunResult clean = run_under_shim(s, args, "", log_path, form);
      ASSERT_EQ(clean.status, 0) << clean.out;
      ASSERT_EQ(clean.out,
                std::string(kBanner) + "\n\nOutput written to QUIRLO.EVN and QUIRLO.ODD.\n\n");
      ASSERT_TRUE(clean.files == first.files);
      std::vector<CallSite> sites = call_sites(logs.read("calls"));

      // The sweep is only as good as the run it sweeps: make sure the log saw
      // every stage, several reads of the text and block writes before the
      // close, and each step that puts an output in place.
      EXPECT_GE(count_of(sites, "read", "QUIRLO.CFG"), 2);
      // Opened once: the plain-text check, the pre-scan and the layout read it
      // through that one handle.
      EXPECT_EQ(count_of(sites, "open", "a.txt"), 1);
      EXPECT_GE(count_of(sites, "read", "a.txt"), 1 + 2 * 3);
      ASSERT_GT(clean.files["QUIRLO.ODD"].size(), kOutBufSize);
      ASSERT_GT(clean.files["QUIRLO.EVN"].size(), kOutBufSize);
      for (const char* name : {"QUIRLO.EVN", "QUIRLO.ODD"}) {
        EXPECT_EQ(count_of(sites, "open", name), 1) << name;
        EXPECT_GE(count_of(sites, "write", name), 2) << name;
        EXPECT_EQ(count_of(sites, "close", name), 1) << name;
        // Over an earlier output the link to the name is refused, and the file
        // is linked under a temporary name, which then takes its place.
        int links = form == Form::kUnnamed ? (earlier ? 2 : 1) : 0;
        EXPECT_EQ(count_of(sites, "link", name), links) << name;
        EXPECT_EQ(count_of(sites, "rename", name), form == Form::kNamed || earlier ? 1 : 0) << name;
      }

      for (const CallSite& site : sites) {
        for (const char* kind : {"fail", "short"}) {
          if (std::string(kind) == "short" && site.op != "read" && site.op != "write") continue;
          for (int n = 1; n <= site.count; ++n) {
            std::string fault = site.op + ":" + std::to_string(n) + ":" + kind + ":" + site.name;
            SCOPED_TRACE(fault);
            ++points;
            set_up();
            RunResult r = run_under_shim(s, args, fault, "", form);
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
            std::string expected = expected_report(site.op, kind, site.name);
            if (expected.empty()) {
              EXPECT_EQ(r.status, clean.status);
              EXPECT_EQ(r.out, clean.out);
              EXPECT_EQ(r.err, clean.err);
              EXPECT_TRUE(r.files == clean.files) << "the output files differ";
              continue;
            }
            EXPECT_EQ(r.status, 1);
            // The configuration is read before the banner and before the
            // output stage, which it leaves untouched; a failure after that
            // leaves no output of the pair, earlier or partial, and no
            // temporary file.
            if (site.name == "QUIRLO.CFG") {
              EXPECT_EQ(r.out, expected);
              EXPECT_TRUE(r.files == before) << "the earlier outputs changed";
            } else {
              EXPECT_EQ(visible(r.out), visible(kBanner + expected));
              EXPECT_TRUE(r.files == inputs) << "files are left behind";
            }
          }
        }
      }
    }
  }
  std::cout << "fault sweep: " << points << " fault points\n";
  RecordProperty("fault_points", points);
}

TEST(FaultSweep, ShimFindsTheCallsItIsAskedFor) {
  Scratch s;
  Scratch logs;
  set_up_two_sided_run(s);
  // A fault on a call the run never makes leaves it undisturbed.
  RunResult clean = run_under_shim(s, {"a.txt"}, "");
  RunResult beyond = run_under_shim(s, {"a.txt"}, "read:1000:fail:a.txt");
  EXPECT_EQ(beyond.out, clean.out);
  EXPECT_TRUE(beyond.files == clean.files);
  // And a fault on a call it makes is seen.
  RunResult hit = run_under_shim(s, {"a.txt"}, "read:1:fail:a.txt");
  EXPECT_EQ(hit.out, kBanner + error_report("Can't read \"a.txt\"."));
}
