#include "output/print_job.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <cups/cups.h>
#include <dlfcn.h>

#include "base/fatal.h"
#include "output/sizes.h"
#include "platform/files.h"

namespace {

// The CUPS library is loaded when a run prints, not at the start of every
// run: with the libraries it brings (TLS, Kerberos, DNS-SD, D-Bus) it would
// double the memory that a run takes to start. Its calls are taken by their
// names, each with the type of its declaration.
constexpr char kCupsLibrary[] = "libcups.so.2";

// clang-format off
#define QUIRLO_CUPS_CALLS(X)                                                   \
  X(cupsServer) X(ippPort) X(cupsEncryption) X(httpConnect2) X(httpClose)      \
  X(cupsGetNamedDest) X(cupsGetOption) X(cupsFreeDests)                        \
  X(cupsLastError) X(cupsLastErrorString) X(cupsAddOption) X(cupsFreeOptions)  \
  X(cupsCreateJob) X(cupsStartDocument) X(cupsWriteRequestData)                \
  X(cupsFinishDocument) X(cupsCancelJob2)
// clang-format on

struct CupsLibrary {
#define QUIRLO_CUPS_MEMBER(name) decltype(&::name) name;
  QUIRLO_CUPS_CALLS(QUIRLO_CUPS_MEMBER)
#undef QUIRLO_CUPS_MEMBER
};

CupsLibrary cups;
bool cups_loaded = false;

template <typename Call>
void bind_call(void* library, const char* name, Call* call) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) fatal_error("Can't print: %s has no %s.", kCupsLibrary, name);
  *call = reinterpret_cast<Call>(symbol);
}

void load_cups() {
  if (cups_loaded) return;
  void* library = dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) fatal_error("Can't print: %s.", dlerror());
#define QUIRLO_CUPS_BIND(name) bind_call(library, #name, &cups.name);
  QUIRLO_CUPS_CALLS(QUIRLO_CUPS_BIND)
#undef QUIRLO_CUPS_BIND
  cups_loaded = true;
}

// How long the connection to the print server may take to be made, as for
// the system's own printing commands.
constexpr int kConnectTimeoutMs = 30000;

// The server as the reports show it: a local socket by its path, any other
// by host and port.
std::string server_shown() {
  const char* server = cups.cupsServer();
  if (server[0] == '/') return server;
  return std::string(server) + ":" + std::to_string(cups.ippPort());
}

// Each step has a connection of its own: the layout between finding the
// queue and sending the job can outlast the server's patience with an idle
// one.
http_t* connect_server() {
  return cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                           cups.cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
}

http_t* require_server() {
  http_t* http = connect_server();
  if (http == nullptr) {
    fatal_error("Can't print: no print server answers at \"%s\".", server_shown().c_str());
  }
  return http;
}

// The server's reason for the last failure, without the full stop that the
// report adds. A step that failed without one (the connection broke) has
// left the success of an earlier one there.
std::string last_reason() {
  if (cups.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return "the print server broke off";
  std::string reason = cups.cupsLastErrorString();
  while (!reason.empty() && reason.back() == '.')
    reason.pop_back();
  return reason;
}

[[noreturn]] void refuse(http_t* http, const char* queue, const std::string& reason) {
  cups.httpClose(http);
  fatal_error("Can't print to \"%s\": %s.", queue, reason.c_str());
}

enum Sent { kSent, kRefused, kUnread };

// The document, in blocks from the file's start, as the job's one and last.
Sent send_document(http_t* http, const char* queue, int job, int handle, const char* title) {
  if (cups.cupsStartDocument(http, queue, job, title, CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
    return kRefused;
  }
  char block[kPrintBlockSize];
  for (;;) {
    long got = read_file(handle, block, sizeof block);
    if (got < 0) return kUnread;
    if (got == 0) break;
    if (cups.cupsWriteRequestData(http, block, static_cast<size_t>(got)) != HTTP_STATUS_CONTINUE) {
      // The server's answer, if it gave one, says why.
      cups.cupsFinishDocument(http, queue);
      return kRefused;
    }
  }
  return cups.cupsFinishDocument(http, queue) <= IPP_STATUS_OK_EVENTS_COMPLETE ? kSent : kRefused;
}

// A job that did not get its document whole must not wait in the queue for
// it, nor print what it got: it is cancelled, on a new connection, since
// the one that broke off may be in the middle of a request.
void cancel_job(const char* queue, int job) {
  http_t* http = connect_server();
  if (http == nullptr) return;
  cups.cupsCancelJob2(http, queue, job, 0);
  cups.httpClose(http);
}

}  // namespace

void find_printer(const char* queue, char* name, size_t size) {
  load_cups();
  http_t* http = require_server();
  cups_dest_t* dest = cups.cupsGetNamedDest(http, queue, nullptr);
  if (dest == nullptr && queue != nullptr) refuse(http, queue, last_reason());
  if (dest == nullptr) {
    std::string reason = cups.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                             ? "the print server has no default queue; name one with -print=QUEUE"
                             : last_reason();
    cups.httpClose(http);
    fatal_error("Can't print: %s.", reason.c_str());
  }
  // A queue that refuses jobs would refuse this one only after the layout.
  const char* accepting =
      cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool refusing = accepting != nullptr && std::strcmp(accepting, "false") == 0;
  std::snprintf(name, size, "%s", dest->name);
  cups.cupsFreeDests(1, dest);
  if (refusing) refuse(http, name, "the queue is not accepting jobs");
  cups.httpClose(http);
}

int print_pdf(const char* queue, int handle, const char* shown, const char* title,
              PrintSides sides) {
  load_cups();
  if (!seek_file(handle, 0)) fatal_error("Can't read \"%s\".", shown);
  http_t* http = require_server();
  cups_option_t* options = nullptr;
  const char* const kSides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
  int count = cups.cupsAddOption("sides", kSides[sides], 0, &options);
  int job = cups.cupsCreateJob(http, queue, title, count, options);
  cups.cupsFreeOptions(count, options);
  if (job == 0) refuse(http, queue, last_reason());
  Sent sent = send_document(http, queue, job, handle, title);
  if (sent == kSent) {
    cups.httpClose(http);
    return job;
  }
  std::string reason = last_reason();
  cups.httpClose(http);
  cancel_job(queue, job);
  if (sent == kUnread) fatal_error("Can't read \"%s\".", shown);
  fatal_error("Can't print to \"%s\": %s.", queue, reason.c_str());
}
