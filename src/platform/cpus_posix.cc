#include "platform/cpus.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sched.h>

namespace {

// The CPUs of the affinity mask; 0 when it cannot be had.
int affinity_cpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

// Whether item is one of the comma-separated items of list.
bool has_item(const std::string& list, const char* item) {
  size_t n = std::strlen(item);
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    if (end - at == n && list.compare(at, n, item) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The lines of a small file of the system, one by one.
template <typename Line>
void each_line(const char* path, Line line) {
  std::FILE* f = std::fopen(path, "re");
  if (f == nullptr) return;
  char* text = nullptr;
  size_t cap = 0;
  ssize_t n;
  while ((n = getline(&text, &cap, f)) > 0) {
    if (text[n - 1] == '\n') text[n - 1] = '\0';
    if (line(std::string(text))) break;
  }
  std::free(text);
  std::fclose(f);
}

// The n-th field of a line of fields that blanks separate, from 0.
std::string field(const std::string& line, int n) {
  size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) {
    at = line.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return "";
  return line.substr(at, line.find(' ', at) - at);
}

// A cgroup hierarchy: where it is mounted, and the directory of this
// process's cgroup in it.
struct Hierarchy {
  std::string mount;
  std::string dir;
};

// The hierarchy of cgroup version 2, or the one of version 1 that has the
// cpu controller: its mount from mountinfo, whose fields after " - " are the
// type, the source and the options, and the process's place in it from
// /proc/self/cgroup, whose lines read "id:controllers:path" (no controllers
// for version 2).
Hierarchy find_hierarchy(bool v2) {
  Hierarchy h;
  std::string root;
  each_line("/proc/self/mountinfo", [&](const std::string& line) {
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) return false;
    std::string tail = line.substr(dash + 3);
    std::string type = field(tail, 0);
    if (v2 ? type != "cgroup2" : type != "cgroup" || !has_item(field(tail, 2), "cpu")) return false;
    root = field(line, 3);
    h.mount = field(line, 4);
    return true;
  });
  if (h.mount.empty()) return h;
  each_line("/proc/self/cgroup", [&](const std::string& line) {
    size_t first = line.find(':');
    size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    std::string controllers = line.substr(first + 1, second - first - 1);
    if (v2 ? !controllers.empty() : !has_item(controllers, "cpu")) return false;
    std::string path = line.substr(second + 1);
    // A mount of part of the tree holds the part below its root.
    if (root != "/" && path.compare(0, root.size(), root) == 0) path.erase(0, root.size());
    h.dir = h.mount + (path == "/" ? "" : path);
    return true;
  });
  return h;
}

// The first line of a small file of the system; empty when there is none.
std::string first_line(const std::string& path) {
  std::string text;
  each_line(path.c_str(), [&](const std::string& line) {
    text = line;
    return true;
  });
  return text;
}

// The whole CPUs that quota microseconds of every period allow; 0: no limit.
int quota_cpus(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<int>((quota + period - 1) / period);
}

// The quota that the cgroup at dir sets, by its version's files.
int dir_quota_cpus(const std::string& dir, bool v2) {
  if (v2) {
    std::string max = first_line(dir + "/cpu.max");
    if (max.empty() || max.compare(0, 3, "max") == 0) return 0;
    return quota_cpus(std::atoll(field(max, 0).c_str()), std::atoll(field(max, 1).c_str()));
  }
  return quota_cpus(std::atoll(first_line(dir + "/cpu.cfs_quota_us").c_str()),
                    std::atoll(first_line(dir + "/cpu.cfs_period_us").c_str()));
}

// The least quota of the process's cgroup and those above it, each of which
// limits all below; 0 when none sets one.
int cgroup_cpus(bool v2) {
  Hierarchy h = find_hierarchy(v2);
  if (h.dir.empty()) return 0;
  int least = 0;
  for (std::string dir = h.dir;; dir.erase(dir.rfind('/'))) {
    int cpus = dir_quota_cpus(dir, v2);
    if (cpus > 0 && (least == 0 || cpus < least)) least = cpus;
    if (dir.size() <= h.mount.size() || dir.rfind('/') == std::string::npos) break;
  }
  return least;
}

int count_usable_cpus() {
  int cpus = affinity_cpus();
  if (cpus == 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  for (bool v2 : {true, false}) {
    int quota = cgroup_cpus(v2);
    if (quota > 0 && (cpus == 0 || quota < cpus)) cpus = quota;
  }
  return cpus < 1 ? 1 : cpus;
}

}  // namespace

// Counted once a run: the affinity and the quota stay as the run began, and
// each large file would otherwise read the cgroup files twice.
int usable_cpus() {
  static const int cpus = count_usable_cpus();
  return cpus;
}
