/*
 * Gives tests a private print server and the devices behind its queues. The CupsServer constructor
 * lays out a temporary directory, writes the two configuration files and forks cupsd; start() then
 * reads the error log to learn whether the server listens. Queue setup and job queries go as IPP
 * requests over a fresh connection to port_, while a job's bytes travel from cupsd to a
 * DeviceListener, whose thread collects them under a mutex. A test checks unavailable() first,
 * adds a queue with the listener's port, prints, and then waits with ended_job() or wait_for().
 */
#include "cups_server.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits that hold on a machine under load, and still end: the server and the
// jobs take a fraction of a second each when the machine is idle.
constexpr auto kStartWait = std::chrono::seconds(60);
constexpr auto kStopWait = std::chrono::seconds(30);
constexpr auto kJobWait = std::chrono::seconds(60);
constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr int kStartTries = 5;  // another process may take the port first

// A file that does not exist reads as empty, which start() relies on while cupsd has not yet made
// its log.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  chmod(path.c_str(), 0644);
}

// A socket of the loopback bound to a port that the system chose.
int bound_socket(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "no socket on the loopback: " << std::strerror(errno);
  }
  *port = ntohs(addr.sin_port);
  // The socket is bound but does not listen: ClosedPort leaves it so, and connections are refused;
  // DeviceListener calls listen itself.
  return fd;
}

// The port is free again once the socket closes, so another process can take it before cupsd does;
// the constructor then tries with a new one.
int free_port() {
  int port;
  close(bound_socket(&port));
  return port;
}

// Where cupsd is installed; empty when it is not.
std::string cupsd_path() {
  std::string path = "/usr/sbin/cupsd:";
  if (const char* env = std::getenv("PATH")) path += env;
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string file = dir.empty() ? "" : dir + (dir.back() == '/' ? "" : "/") + "cupsd";
    if (!file.empty() && access(file.c_str(), X_OK) == 0) return file;
  }
  return "";
}

// Whether every directory on the way to path lets others pass.
bool others_reach(const std::string& path) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    struct stat st;
    std::string dir = path.substr(0, end);
    if (stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (end == std::string::npos) return true;
  }
}

// The server's directory. Run by root, cupsd hands the jobs to its backends
// as the user lp, who must reach the spool: TMPDIR is taken only where others
// can pass through it.
std::string make_server_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  if (geteuid() == 0 && !others_reach(base)) base = "/tmp";
  std::string pattern = base + "/quirlo-cupsd-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return "";
  // mkdtemp makes the directory with mode 0700; 0711 lets the user lp pass through without listing
  // it.
  chmod(buf.data(), 0711);
  return buf.data();
}

// extra comes after the closed policy block, so it can hold directives of the top level. With no
// authentication and a limit that allows by default, the administrative requests of add_queue()
// and the others need no password. The private values set to none let job names be read by whoever
// asks.
std::string cupsd_conf(int port, const std::string& extra) {
  return "Listen 127.0.0.1:" + std::to_string(port) +
         "\n"
         "LogLevel info\n"
         "Browsing No\n"
         "WebInterface No\n"
         "DefaultAuthType None\n"
         // A device that fails ends its job at once, rather than after retries.
         "ErrorPolicy abort-job\n"
         "<Policy default>\n"
         "  JobPrivateAccess all\n"
         "  JobPrivateValues none\n"
         "  SubscriptionPrivateAccess all\n"
         "  SubscriptionPrivateValues none\n"
         "  <Limit All>\n"
         "    Order deny,allow\n"
         "  </Limit>\n"
         "</Policy>\n" +
         extra;
}

// User lp is for a cupsd that root starts; any other runs everything as
// itself.
std::string cups_files_conf(const std::string& dir) {
  return "User lp\n"
         "ServerRoot " +
         dir +
         "/root\n"
         "RequestRoot " +
         dir +
         "/spool\n"
         "TempDir " +
         dir +
         "/spool/tmp\n"
         "CacheDir " +
         dir +
         "/cache\n"
         "StateDir " +
         dir +
         "/state\n"
         "Printcap " +
         dir +
         "/state/printcap\n"
         "ErrorLog " +
         dir +
         "/log/error_log\n"
         "AccessLog " +
         dir +
         "/log/access_log\n"
         "PageLog " +
         dir + "/log/page_log\n";
}

// The child: cupsd in the foreground, ended with the test if the test ends
// first.
[[noreturn]] void exec_cupsd(const std::string& cupsd, const std::string& dir) {
  // The setting outlasts execl. It is tied to the thread that forked, so a CupsServer must be made
  // on a thread that lives as long as the server is needed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int out = open((dir + "/log/output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  std::string conf = dir + "/cupsd.conf";
  std::string files = dir + "/cups-files.conf";
  // With -f cupsd does not fork away, so pid_ stays the server's own process for kill and waitpid.
  execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

CupsServer::CupsServer(const std::string& extra_conf) {
  std::string cupsd = cupsd_path();
  if (cupsd.empty()) {
    unavailable_ = "cupsd is not installed (Debian package cups)";
    return;
  }
  dir_ = make_server_dir();
  if (dir_.empty()) {
    unavailable_ = "no directory for cupsd";
    return;
  }
  for (const char* sub :
       {"/root", "/spool", "/spool/tmp", "/cache", "/state", "/log", "/client", "/home"}) {
    mkdir((dir_ + sub).c_str(), 0755);
  }
  put(dir_ + "/cups-files.conf", cups_files_conf(dir_));
  for (int attempt = 0; attempt < kStartTries; ++attempt) {
    port_ = free_port();
    put(dir_ + "/cupsd.conf", cupsd_conf(port_, extra_conf));
    pid_ = fork();
    if (pid_ == 0) exec_cupsd(cupsd, dir_);
    if (start()) return;
    // A reason set by start() means that another port would not help; none means that the port was
    // taken.
    if (!unavailable_.empty()) return;
  }
  unavailable_ = "cupsd found no free port";
}

// Whether the server now listens; false with unavailable_ empty when the
// port was taken meanwhile, and cupsd was stopped to try another.
bool CupsServer::start() {
  // The text must match cupsd's own log line, so the LogLevel and ErrorLog settings above have a
  // part in this wait.
  std::string listening = "Listening to 127.0.0.1:" + std::to_string(port_);
  for (auto deadline = Clock::now() + kStartWait; Clock::now() < deadline;) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process is reaped: with its number kept, stop() could signal a later process that got
      // the same one.
      pid_ = -1;
      std::string how = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                          : "signal " + std::to_string(WTERMSIG(status));
      unavailable_ = "cupsd ended at once (" + how + "): " + slurp(dir_ + "/log/output") + log();
      return false;
    }
    std::string text = log();
    if (text.find(listening) != std::string::npos) return true;
    if (text.find("Unable to open listen socket") != std::string::npos) {
      // The old log must go before the next try, or its message about the socket would end that
      // try too.
      stop();
      std::remove((dir_ + "/log/error_log").c_str());
      return false;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  ADD_FAILURE() << "cupsd did not listen within the wait:\n" << log();
  unavailable_ = "cupsd did not listen";
  return false;
}

// Does nothing when no server runs, since pid_ is then -1. Otherwise it asks with SIGTERM, polls
// for up to kStopWait, and then kills and waits without a bound, so that no zombie stays behind.
void CupsServer::stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  int status;
  auto deadline = Clock::now() + kStopWait;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  pid_ = -1;
}

CupsServer::~CupsServer() {
  stop();
  if (!dir_.empty()) remove_tree(dir_);
}

std::vector<std::pair<std::string, std::string>> CupsServer::client_env() const {
  return {{"CUPS_SERVER", "127.0.0.1:" + std::to_string(port_)},
          {"CUPS_SERVERROOT", dir_ + "/client"},
          {"HOME", dir_ + "/home"},
          // The server's reasons in the words the tests know.
          {"LC_ALL", "C"}};
}

std::vector<std::string> CupsServer::client_unset() {
  return {"LPDEST", "PRINTER"};
}

namespace {

// A request about the printer or printers at uri, by this user; the
// attributes of other groups follow.
ipp_t* new_request(ipp_op_t op, const std::string& uri) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

// Sends request to the server at port and returns the response; a failure
// fails the test.
ipp_t* ask(int port, ipp_t* request) {
  http_t* http = httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                              30000, nullptr);
  if (http == nullptr) {
    ippDelete(request);
    ADD_FAILURE() << "the test's own server does not answer";
    return nullptr;
  }
  // cupsDoRequest frees request whether it succeeds or not, so just the early return above deletes
  // it. The response belongs to the caller and may be null.
  ipp_t* response = cupsDoRequest(http, request, "/admin/");
  EXPECT_LE(cupsLastError(), IPP_STATUS_OK_EVENTS_COMPLETE) << cupsLastErrorString();
  httpClose(http);
  return response;
}

ipp_t* queue_request(ipp_op_t op, const std::string& queue) {
  return new_request(op, "ipp://localhost/printers/" + queue);
}

}  // namespace

void CupsServer::add_queue(const std::string& name, int device_port) const {
  ipp_t* request = queue_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name);
  std::string device = "socket://127.0.0.1:" + std::to_string(device_port);
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.c_str());
  // A new queue starts out stopped and refusing jobs, so both this and the idle state are needed
  // before it prints. No driver is named, which leaves the queue raw.
  ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
  ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  ippDelete(ask(port_, request));
}

void CupsServer::set_default(const std::string& name) const {
  ippDelete(ask(port_, queue_request(IPP_OP_CUPS_SET_DEFAULT, name)));
}

void CupsServer::reject_jobs(const std::string& name) const {
  ippDelete(ask(port_, queue_request(IPP_OP_CUPS_REJECT_JOBS, name)));
}

std::vector<ServerJob> CupsServer::jobs() const {
  ipp_t* request = new_request(IPP_OP_GET_JOBS, "ipp://localhost/");
  // Without this the server lists just the jobs that have not ended.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  const char* wanted[] = {"job-id", "job-state", "job-name", "sides", "job-printer-uri"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr,
                wanted);
  ipp_t* response = ask(port_, request);
  std::vector<ServerJob> jobs;
  ServerJob job{};
  // The jobs follow one another, each a group of its attributes.
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
       a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    if (ippGetGroupTag(a) != IPP_TAG_JOB || name == nullptr) {
      // A separator or an attribute of another group closes the job being gathered; id 0 means
      // that there is none. For jobs 4 and 5, the separator between them stores 4 and clears the
      // fields, so that 5 inherits no sides from it. The last job has no separator after it and is
      // stored behind the loop.
      if (job.id != 0) jobs.push_back(job);
      job = ServerJob{};
    } else if (std::strcmp(name, "job-id") == 0) {
      job.id = ippGetInteger(a, 0);
    } else if (std::strcmp(name, "job-state") == 0) {
      job.state = ippGetInteger(a, 0);
    } else if (std::strcmp(name, "job-name") == 0) {
      job.name = ippGetString(a, 0, nullptr);
    } else if (std::strcmp(name, "sides") == 0) {
      job.sides = ippGetString(a, 0, nullptr);
    } else if (std::strcmp(name, "job-printer-uri") == 0) {
      std::string uri = ippGetString(a, 0, nullptr);
      job.queue = uri.substr(uri.rfind('/') + 1);
    }
  }
  if (job.id != 0) jobs.push_back(job);
  ippDelete(response);
  return jobs;
}

// Asks for the whole job list on every turn. An unknown id leaves last at state 0 and runs into
// the deadline.
ServerJob CupsServer::ended_job(int id) const {
  ServerJob last{};
  for (auto deadline = Clock::now() + kJobWait; Clock::now() < deadline;) {
    for (const ServerJob& job : jobs()) {
      if (job.id == id) last = job;
    }
    if (last.state >= IPP_JSTATE_CANCELED) return last;
    std::this_thread::sleep_for(kPollStep);
  }
  ADD_FAILURE() << "job " << id << " did not end (state " << last.state << "):\n" << log();
  return ServerJob{};
}

std::string CupsServer::log() const {
  return slurp(dir_ + "/log/error_log");
}

// bound_socket sets port_ while fd_ is being initialized. port_ comes later in the class, so
// giving it an initializer there would wipe the number out.
ClosedPort::ClosedPort() : fd_(bound_socket(&port_)) {}

ClosedPort::~ClosedPort() {
  close(fd_);
}

DeviceListener::DeviceListener() : fd_(bound_socket(&port_)) {
  listen(fd_, 16);
  thread_ = std::thread([this] { serve(); });
}

DeviceListener::~DeviceListener() {
  // The thread uses fd_ until it is joined, so the socket is closed last.
  stopping_ = true;
  thread_.join();
  close(fd_);
}

namespace {

// Waits for fd to be readable, a poll step at a time, until stopping.
bool readable(int fd, const std::atomic<bool>& stopping) {
  pollfd p{fd, POLLIN, 0};
  while (!stopping) {
    if (poll(&p, 1, static_cast<int>(kPollStep.count())) > 0) return true;
  }
  return false;
}

}  // namespace

// Takes one connection at a time, so received_ keeps the order of acceptance while later ones wait
// in the backlog. A connection that sends nothing still adds an empty string, and one that breaks
// off adds what had come.
void DeviceListener::serve() {
  while (readable(fd_, stopping_)) {
    int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string bytes;
    char block[65536];
    while (readable(connection, stopping_)) {
      ssize_t got = read(connection, block, sizeof block);
      if (got <= 0) break;
      bytes.append(block, static_cast<size_t>(got));
    }
    close(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(bytes);
    ended_.notify_all();
  }
}

std::vector<std::string> DeviceListener::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<std::string> DeviceListener::wait_for(size_t count) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The count is tested before sleeping and after each wake-up, so connections that ended earlier
  // count. On a time-out the shorter list comes back without failing the test, and the caller must
  // check its size.
  ended_.wait_for(lock, kJobWait, [&] { return received_.size() >= count; });
  return received_;
}
