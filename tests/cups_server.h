// A CUPS print server of the test's own, for the runs of -print: cupsd on a
// free port of the loopback, its configuration, spool, cache, state and logs
// in a temporary directory, stopped and removed with the object. Its queues
// are raw: what a job holds reaches the queue's device unchanged, and the
// device is a listener of the test (DeviceListener) that keeps what it
// receives.

#ifndef QUIRLO_TESTS_CUPS_SERVER_H_
#define QUIRLO_TESTS_CUPS_SERVER_H_

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A job as the server tells of it.
struct ServerJob {
  int id;
  int state;  // ipp_jstate_t: 9 completed, 7 canceled, 8 aborted, less while it waits
  std::string queue;
  std::string name;
  std::string sides;
};

class CupsServer {
 public:
  // Starts cupsd, with extra_conf added to its cupsd.conf. Where cupsd cannot
  // run (not installed, or it ends at once), unavailable() says why.
  explicit CupsServer(const std::string& extra_conf = "");
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Empty while the server runs.
  const std::string& unavailable() const { return unavailable_; }

  // The environment of a run that is to print here: this server, and none
  // of the machine's or the user's client settings (default destination,
  // lpoptions).
  std::vector<std::pair<std::string, std::string>> client_env() const;
  static std::vector<std::string> client_unset();

  // As lpadmin -p name -E -v socket://127.0.0.1:device_port -m raw.
  void add_queue(const std::string& name, int device_port) const;
  // As lpadmin -d name, and cupsreject name.
  void set_default(const std::string& name) const;
  void reject_jobs(const std::string& name) const;

  // Every job the server knows, in any state, by id.
  std::vector<ServerJob> jobs() const;
  // The job with that id once it has ended (completed, canceled or aborted),
  // waiting for that up to a generous bound; a job that did not end, or
  // none, fails the test and comes back with state 0.
  ServerJob ended_job(int id) const;

  // The scheduler's log, for the report of a failure.
  std::string log() const;

 private:
  bool start();
  void stop();

  std::string dir_;
  std::string unavailable_;
  int port_ = 0;
  int pid_ = -1;
};

// A port on the loopback that refuses every connection, for as long as the
// object lives: a server that is not there.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_;
  int port_;
};

// The device of a raw queue: a listener on a free port of the loopback that
// keeps the bytes of every connection.
class DeviceListener {
 public:
  DeviceListener();
  ~DeviceListener();
  DeviceListener(const DeviceListener&) = delete;
  DeviceListener& operator=(const DeviceListener&) = delete;

  int port() const { return port_; }

  // What the connections that have ended so far sent, in order.
  std::vector<std::string> received() const;

  // received(), after waiting up to a generous bound for count connections
  // to end.
  std::vector<std::string> wait_for(size_t count) const;

 private:
  void serve();

  int fd_;
  int port_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_;
  std::vector<std::string> received_;
  std::thread thread_;
};

#endif  // QUIRLO_TESTS_CUPS_SERVER_H_
