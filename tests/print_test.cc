// End to end: -print sends the very PDF that -pdf writes to a queue of a CUPS
// server, here one of the test's own (cups_server.h), as one job titled after
// the files, on one side of the sheets or both as the run was laid out; a
// run that cannot print says why, before any page where it can, and neither
// prints nor leaves a file.

#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "cups_server.h"
#include "e2e.h"

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so a helper function
// would only leave itself and the test would run on without a server. An empty unavailable() lets
// the test go on, any other text becomes the reason shown for the skip.
#define SKIP_WITHOUT(server) \
  if (!(server).unavailable().empty()) GTEST_SKIP() << (server).unavailable()

// What standard output holds after a job went to queue.
std::string sent(const std::string& queue, int job) {
  return std::string(kBanner) + "\n\nOutput sent to printer " + queue + " as job " +
         std::to_string(job) + ".\n\n";
}

// The environment of a run that prints on server, on A4 whatever the
// machine's paper.
Launch printing_on(const CupsServer& server) {
  // The server's own variables come first, then the paper. Runs whose PDFs are compared must both
  // be launched with this, or a different paper could make them differ.
  Launch launch;
  launch.env = server.client_env();
  launch.env.push_back({"PAPERSIZE", "a4"});
  launch.unset = CupsServer::client_unset();
  return launch;
}

// The dates of a PDF, which differ from one second to the next, made alike.
std::string without_dates(const std::string& pdf) {
  // A match runs from "(D:" to the next ")", so "(D:20200102030405Z)" becomes "(D:)". Both sides
  // of a comparison have to go through this.
  return std::regex_replace(pdf, std::regex(R"(\(D:[^)]*\))"), "(D:)");
}

// The newest job of the server, once it has ended.
ServerJob newest_job(const CupsServer& server) {
  // The highest id is taken, so the order in which the server lists its jobs does not matter. The
  // search can start at 0 because IPP job ids start at 1.
  std::vector<ServerJob> jobs = server.jobs();
  int newest = 0;
  for (const ServerJob& job : jobs)
    newest = std::max(newest, job.id);
  return server.ended_job(newest);
}

}  // namespace

// Prints pages 3 and 4 of a text, then writes the same pages with -pdf in a second directory and
// compares that file with the bytes that reached the device behind the queue.
TEST(Print, TheDefaultQueueGetsTheVeryPdfThatPdfWrites) {
  CupsServer server;
  SKIP_WITHOUT(server);
  DeviceListener device;
  server.add_queue("q", device.port());
  server.set_default("q");
  const std::vector<std::string> inputs = {"QUIRLO.CFG", "report.txt"};
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("report.txt", numbered_text(1, 300));
  // Put there beforehand, so that a printing run that used this name for its pages would be
  // noticed by the changed content, and one that tidied it away by the missing name.
  s.write("QUIRLO.PDF", "left alone");
  RunResult printed =
      s.finish(s.start({"-pages", "3-4", "-print", "report.txt"}, printing_on(server)));

  std::vector<ServerJob> jobs = server.jobs();
  // Stops the test here when the count is wrong, since jobs[0] is read next.
  ASSERT_EQ(jobs.size(), 1u) << visible(printed.out);
  ServerJob job = server.ended_job(jobs[0].id);
  EXPECT_EQ(printed.status, 0);
  // The number in the message is checked against the id that the server gave, not against a fixed
  // one.
  EXPECT_EQ(printed.out, sent("q", job.id));
  EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
  EXPECT_EQ(job.queue, "q");
  EXPECT_EQ(job.name, "report.txt");
  EXPECT_EQ(job.sides, "one-sided");
  EXPECT_EQ(file_names(printed),
            (std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.PDF", "report.txt"}));
  EXPECT_EQ(printed.files["QUIRLO.PDF"], "left alone");

  // The reference needs the same configuration, text, file name and page range. The name counts
  // too, as the notes on standard error carry it and are compared below.
  Scratch ref;
  ref.write("QUIRLO.CFG", Config().text());
  ref.write("report.txt", numbered_text(1, 300));
  RunResult written = ref.finish(
      ref.start({"-pages", "3-4", "-pdf", "-o", "ref.pdf", "report.txt"}, printing_on(server)));
  ASSERT_EQ(written.status, 0) << visible(written.out);
  EXPECT_EQ(printed.err, written.err);
  std::vector<std::string> received = device.wait_for(1);
  ASSERT_EQ(received.size(), 1u);
  // Sizes are compared on the raw bytes, dates included, which gives a short message when the
  // documents differ in length.
  EXPECT_EQ(received[0].size(), written.files["ref.pdf"].size());
  // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both PDFs in full on a failure.
  EXPECT_TRUE(without_dates(received[0]) == without_dates(written.files["ref.pdf"]));
}

// All cases share one server and two queues, so jobs and received documents pile up from case to
// case. That is why each case looks at the newest job and why the documents are counted per queue.
TEST(Print, TheJobIsTitledAfterTheFilesAndPrintsOnTheSidesOfTheLayout) {
  CupsServer server;
  SKIP_WITHOUT(server);
  DeviceListener q_device;
  DeviceListener other_device;
  server.add_queue("q", q_device.port());
  server.add_queue("other", other_device.port());
  server.set_default("q");
  // A name cut where a title ends must not split a character: "é" would end
  // at byte 245 of a title that holds 244 before " and 1 more".
  const std::string long_name = std::string(243, 'n') + "\xC3\xA9.txt";
  struct Case {
    const char* what;
    // The Sided entry of the configuration. The -2 case leaves it at 1 to show that the switch
    // overrides it.
    const char* sided;
    std::vector<std::string> args;
    std::string queue;
    // For the long name, " and 1 more" takes 11 bytes, and 244 before it would make 255. The two
    // bytes of "é" are the 244th and 245th, so the whole character goes and the title ends up as
    // 243 + 11 = 254 bytes.
    std::string title;
    std::string sides;
    // The exit status is 1 only where missing.txt is named: the files that were found are still
    // printed, and the missing one is left out of the title's count.
    int status;
  } cases[] = {
      {"-print=QUEUE, one-sided", "1", {"-print=other", "a.txt"}, "other", "a.txt", "one-sided", 0},
      {"-2, the word in capitals",
       "1",
       {"-2", "-PRINT=other", "a.txt"},
       "other",
       "a.txt",
       "two-sided-long-edge",
       0},
      {"two-sided by the configuration",
       "2",
       {"-print", "a.txt"},
       "q",
       "a.txt",
       "two-sided-long-edge",
       0},
      {"two pages a sheet lie across: turned on the short edge",
       "2",
       {"-print", "-nup", "2", "a.txt"},
       "q",
       "a.txt",
       "two-sided-short-edge",
       0},
      {"four pages a sheet stand: turned on the long edge",
       "2",
       {"-print", "-nup", "4", "a.txt"},
       "q",
       "a.txt",
       "two-sided-long-edge",
       0},
      {"-landscape, one-sided",
       "1",
       {"-print", "-landscape", "a.txt"},
       "q",
       "a.txt",
       "one-sided",
       0},
      {"several files: the first laid out, and how many more",
       "1",
       {"-print", "missing.txt", "a.txt", "b.txt", "c.txt"},
       "q",
       "a.txt and 2 more",
       "one-sided",
       1},
      {"standard input", "1", {"-print", "-"}, "q", "standard input", "one-sided", 0},
      {"a byte that begins no UTF-8 character",
       "1",
       {"-print", "caf\xE9.txt"},
       "q",
       "caf?.txt",
       "one-sided",
       0},
      {"a name too long for a title",
       "1",
       {"-print", long_name, "a.txt"},
       "q",
       std::string(243, 'n') + " and 1 more",
       "one-sided",
       0},
  };
  // Documents due so far at each device. The first two cases go to "other" and the remaining eight
  // to "q", so the totals end at 2 and 8.
  size_t printed_on_q = 0;
  size_t printed_on_other = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    // No header: the long name would not fit one.
    Config config;
    config.Sided = c.sided;
    config.UseHeader = "0";
    s.write("QUIRLO.CFG", config.text());
    // Every file that a case may name exists in every case, except missing.txt, which must not.
    for (const std::string& name : {std::string("a.txt"), std::string("b.txt"),
                                    std::string("c.txt"), std::string("caf\xE9.txt"), long_name}) {
      s.write(name, numbered_text(1, 10));
    }
    s.write("QUIRLO.PDF", "left alone");
    Launch launch = printing_on(server);
    // Opened for each case, though only "-" reads it, and after a.txt is written. A new descriptor
    // starts at the beginning of the file; the test closes its own copy once the run has finished.
    launch.stdin_fd = open((s.dir() + "/a.txt").c_str(), O_RDONLY);
    RunResult r = s.finish(s.start(c.args, launch));
    close(launch.stdin_fd);

    ServerJob job = newest_job(server);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, sent(c.queue, job.id));
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.queue, c.queue);
    EXPECT_EQ(job.name, c.title);
    EXPECT_EQ(job.sides, c.sides);
    EXPECT_EQ(r.files["QUIRLO.PDF"], "left alone");
    (c.queue == "q" ? printed_on_q : printed_on_other) += 1;
    const DeviceListener& device = c.queue == "q" ? q_device : other_device;
    // The device still holds the documents of earlier cases, so the wait is for the running total;
    // waiting for 1 would be met by an old document.
    std::vector<std::string> received =
        device.wait_for(c.queue == "q" ? printed_on_q : printed_on_other);
    // back() on an empty vector is undefined, so the test must stop here if nothing came.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().substr(0, 5), "%PDF-");
  }
  // The exact totals at the end show a document sent twice or to the wrong queue, which looking at
  // the last one received would not.
  EXPECT_EQ(q_device.received().size(), printed_on_q);
  EXPECT_EQ(other_device.received().size(), printed_on_other);
}

TEST(Print, ARunThatCannotPrintSaysWhyBeforeAnyPageAndLeavesNothing) {
  CupsServer server;
  SKIP_WITHOUT(server);
  DeviceListener device;
  // No default is set on this server: the first case depends on that, and the last one on "q"
  // refusing jobs.
  server.add_queue("q", device.port());
  server.reject_jobs("q");
  // The server's own reasons are its words; the report names the queue.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string error;  // the whole report, or its start up to the server's reason
    bool whole;
  } cases[] = {
      {"no default queue",
       {"-print", "a.txt"},
       "Can't print: the print server has no default queue; name one with -print=QUEUE.",
       true},
      {"no such queue", {"-print=nosuch", "a.txt"}, "Can't print to \"nosuch\": ", false},
      {"a queue that does not accept jobs",
       {"-print=q", "a.txt"},
       "Can't print to \"q\": the queue is not accepting jobs.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", numbered_text(1, 10));
    s.write("QUIRLO.PDF", "left alone");
    RunResult r = s.finish(s.start(c.args, printing_on(server)));
    EXPECT_EQ(r.status, 1);
    if (c.whole) {
      EXPECT_EQ(r.out, kBanner + error_report(c.error));
    } else {
      std::string start = std::string(kBanner) + "\n!*** ERROR ***! " + c.error;
      EXPECT_EQ(r.out.substr(0, start.size()), start) << visible(r.out);
      // Behind the fixed start, the first LF must be the last but one character of the output. The
      // server's reason therefore has to stay on a single line, whatever its words.
      EXPECT_EQ(r.out.find('\n', start.size()), r.out.size() - 2) << visible(r.out);
    }
    EXPECT_EQ(r.err, "");  // not a page was laid out
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.PDF", "a.txt"}));
    EXPECT_EQ(r.files["QUIRLO.PDF"], "left alone");
  }
  // Cancelled jobs would be listed too, so an empty list means that no job was even created.
  EXPECT_TRUE(server.jobs().empty());
  EXPECT_TRUE(device.received().empty());
}

TEST(Print, WithoutAServerTheRunEndsBeforeAnyPage) {
  ClosedPort closed;
  // The same string goes into CUPS_SERVER and into the expected message, since the port can differ
  // from run to run.
  const std::string address = "127.0.0.1:" + std::to_string(closed.port());
  for (const char* print : {"-print", "-print=q"}) {
    SCOPED_TRACE(print);
    Scratch client;  // no client settings of the machine's or the user's
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", numbered_text(1, 10));
    s.write("QUIRLO.PDF", "left alone");
    Launch launch;
    // CUPS looks for client.conf under CUPS_SERVERROOT and in the home directory. Both point to an
    // empty directory, so no such file can name another server.
    launch.env = {
        {"CUPS_SERVER", address}, {"CUPS_SERVERROOT", client.dir()}, {"HOME", client.dir()}};
    launch.unset = CupsServer::client_unset();
    RunResult r = s.finish(s.start({print, "a.txt"}, launch));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + error_report("Can't print: no print server answers at \"" + address +
                                            "\"."));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.PDF", "a.txt"}));
    EXPECT_EQ(r.files["QUIRLO.PDF"], "left alone");
  }
}

TEST(Print, ARunWithNoOutputPrintsNothing) {
  CupsServer server;
  SKIP_WITHOUT(server);
  DeviceListener device;
  server.add_queue("q", device.port());
  server.set_default("q");
  // Two ways to end up without pages: no file is found, or the range asks for page 9 of a text of
  // 10 lines.
  const std::vector<std::vector<std::string>> runs = {{"-print", "missing.txt"},
                                                      {"-pages", "9", "-print", "a.txt"}};
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[args.size() - 2]);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("empty.txt", "");
    s.write("a.txt", numbered_text(1, 10));
    RunResult r = s.finish(s.start(args, printing_on(server)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(kBanner) + "\n\nNo output.\n\n");
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "a.txt", "empty.txt"}));
  }
  // Each job is made when its run ends: none was.
  EXPECT_TRUE(server.jobs().empty());
  EXPECT_TRUE(device.received().empty());
}

TEST(Print, AJobWhoseDocumentTheServerRefusesIsCancelled) {
  // The server takes requests up to 4 KB: the job's creation, not its
  // document.
  CupsServer server("LimitRequestBody 4096\n");
  SKIP_WITHOUT(server);
  DeviceListener device;
  server.add_queue("q", device.port());
  server.set_default("q");
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  // The text must be long enough for its PDF to pass 4096 bytes; a shorter one could fit the limit
  // and be printed.
  s.write("a.txt", numbered_text(1, 200));
  RunResult r = s.finish(s.start({"-print", "a.txt"}, printing_on(server)));
  EXPECT_EQ(r.status, 1);
  std::string start = std::string(kBanner) + "\n!*** ERROR ***! Can't print to \"q\": ";
  EXPECT_EQ(r.out.substr(0, start.size()), start) << visible(r.out);
  EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "a.txt"}));
  std::vector<ServerJob> jobs = server.jobs();
  // One job must exist, since it is created before its document is sent. The run has to cancel it
  // rather than leave it waiting on the server.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(server.ended_job(jobs[0].id).state, IPP_JSTATE_CANCELED);
  EXPECT_TRUE(device.received().empty());
}

// These mistakes are found while the arguments are read, so no server is set up: the run ends with
// status 2, the usage on standard output and the note on standard error. The -o clash is tried in
// both orders, and "-printer" must not pass as "-print" with something behind it.
TEST(Print, TheCommandLineNamesOneQueueAndNoFile) {
  struct Case {
    std::vector<std::string> args;
    std::string note;
  } cases[] = {
      {{"-print", "-o", "x.pdf", "a.txt"},
       "\"-print\" and \"-o\" both say where the pages go: give one of them.\r\n"},
      {{"-o", "x.pdf", "-print=q", "a.txt"},
       "\"-print\" and \"-o\" both say where the pages go: give one of them.\r\n"},
      {{"-print=", "a.txt"}, "Option \"-print=\" needs a queue after \"=\".\r\n"},
      {{"-printer", "a.txt"}, "Unknown option \"-printer\".\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", numbered_text(1, 10));
    RunResult r = s.run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, kUsageText);
    EXPECT_EQ(r.err, c.note);
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "a.txt"}));
  }
}
