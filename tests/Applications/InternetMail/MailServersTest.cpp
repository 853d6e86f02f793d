// Sending to a real SMTP server (aiosmtpd) and collecting from a real POP3
// server (dovecot), both inside a network namespace of the test's own and
// reached over host TCP sockets on its loopback. The message sent is the
// formatter's; python3's email package reads what the server kept.
#include <gtest/gtest.h>
#include <pwd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Communications/MailFramework/HeaderTextWorld.h"
#include "Communications/MailFramework/MailFormatter.h"
#include "HostSocketWire.h"
#include "POPScript.h"
#include "ScriptedWire.h"
#include "TestSupport/NetworkNamespace.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace internet_mail;
using internet_mail_test::HostServices;
using internet_mail_test::RecordingDisplay;
namespace fs = std::filesystem;

// Runs the mail tickets against real servers in two passes of one test program. The outer
// MailServersTest case starts the program again in a network namespace with this variable set, and
// the MailServersInside cases, which skip themselves without it, do their work in that second run.
// One inside case sends formatted mail through SMTPTransferTicket and reads the files the server
// kept; the other three collect from a Dovecot through a Collection. Each starts its own server on
// a fixed port, so two must not run at once in one namespace. A server that is not installed gives
// a skip with its reason.
constexpr char kInsideVariable[] = "TAVEL_MAIL_SERVERS_INSIDE";
bool Inside() { return std::getenv(kInsideVariable) != nullptr; }

// Gives an empty string for a file that is missing or empty, so a comparison with expected text
// fails without a separate check for opening.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MailServersTest, TheCasesRunInANamespaceOfTheirOwn) {
  if (Inside()) GTEST_SKIP() << "already inside";
  // The pattern takes in the inside cases and not this one; the Inside() test above also stops a
  // second nesting.
  const testsupport::NamespaceRun run = testsupport::RunSelfInNetworkNamespace(kInsideVariable, "MailServersInside.*");
  if (!run.available) GTEST_SKIP() << run.output;
  // The status and the word FAILED are checked before the skip below, so a skipped case can't hide
  // one that failed: gtest keeps a recorded failure even when the test skips afterwards.
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
  // A server that is not installed skips its cases, clearly.
  if (run.output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << run.output;
  // The 4 is the number of MailServersInside cases in this file and must change when one is added
  // or removed. It guards against a pattern that matches nothing, which would otherwise end with
  // status 0.
  EXPECT_NE(run.output.find("[  PASSED  ] 4 tests"), std::string::npos) << run.output;
}

class MailServersInside : public ::testing::Test, protected header_text::HeaderTextWorld {
 protected:
  void SetUp() override {
    // The cases use fixed ports, 2525 and 1110, which could already be taken on the host, so
    // without the variable they skip rather than start a server there.
    if (!Inside()) GTEST_SKIP() << "run by MailServersTest in its namespace";
    std::string output;
    if (testsupport::RunShellCommand("ip link set lo up", &output) != 0) GTEST_SKIP() << "no loopback: " << output;
  }

  // The message as the formatter writes it.
  std::string Formatted(const rfc822::OutgoingMessage& message) {
    // One stream serves both directions: it is opened with true for the formatter's writes and
    // again with false before the bytes are read back. PreflightMessage and FormatMessage share
    // one formatter and one handler, in that order.
    const RAMReference stream = Object_NewTransient(kMemoryStreamClass, 0);
    MemoryStream_Open(stream, 0, true);
    rfc822::RFC822Handler handler{stream};
    rfc822::MailFormatter formatter;
    formatter.PreflightMessage(message, handler);
    formatter.FormatMessage(message, handler);
    MemoryStream_Open(stream, 0, false);
    std::string bytes;
    uint8_t chunk[256];
    // Reads until a call gives 0 bytes. A message of 600 bytes comes as 256, 256 and 88, and n
    // rather than the chunk's size bounds each append, so old bytes of the chunk are never added
    // again.
    for (uint32_t n; (n = MemoryStream_Read(stream, chunk, sizeof chunk)) != 0;) bytes.append(chunk, chunk + n);
    return bytes;
  }

  testsupport::TempDir temp;
};

rfc822::OutgoingPart TextPart(std::string bytes) {
  rfc822::OutgoingPart part;
  part.contentType = [] { return NewContentTypeLabel("text", "plain", "charset=US-ASCII"); };
  // The text is captured by value because the formatter calls encode long after TextPart has
  // returned and its parameter is gone.
  part.encode = [bytes](RAMReference stream) {
    MemoryStream_Write(stream, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  };
  return part;
}

TEST_F(MailServersInside, AFormattedCardReachesAiosmtpdByteForByteWithItsBlindCopyOnlyInTheEnvelope) {
  const fs::path folder = temp.path() / "sink";
  fs::create_directories(folder);
  testsupport::RunOptions options;
  // The sink's input stays open while the cases run; EndInput after the loop is what tells it to
  // finish.
  options.keepInputOpen = true;
  auto sink = testsupport::StartProgram(
      "/usr/bin/python3", {std::string(TAVEL_TEST_SUPPORT_DIR) + "/smtp_sink.py", folder.string(), "2525"}, options);
  // No case may connect before the sink says it is ready. If it never does, it is killed first, so
  // that Wait can return and its output can explain the skip.
  if (!sink.WaitForOutput("ready", 20000)) {
    sink.Kill();
    GTEST_SKIP() << "no aiosmtpd sink (python3-aiosmtpd): " << sink.Wait().out;
  }

  // The body holds both dot cases: a line that begins with a dot, and a line that is a lone dot,
  // which would end the SMTP data early if it went out unstuffed. The blind copy is set here so
  // that its absence from the headers can be checked later.
  rfc822::OutgoingMessage m;
  m.date = 10000;
  m.time = 3600000;
  m.sender = {{u"Me", u"me@home.test"}};
  m.to = {{u"Ann", u"ann@a.test"}};
  m.cc = {{u"Bob", u"bob@b.test"}};
  m.bcc = {{u"Cy", u"cy@c.test"}};
  m.subject = u"Lunch";
  m.messageID = u"abc@home.test";
  m.parts = {TextPart("Shall we?\r\n.hidden line\r\n.\r\nend\r\n")};
  // Mail from oneself goes out with the provider's reply address.
  ReplaceOwnOriginators(
      m.sender, [](const rfc822::Addressee& a) { return a.address == u"me@home.test"; }, u"me@provider.test");
  const std::string bytes = Formatted(m);
  // Shows that the formatter leaves leading dots single, so the stuffing on the wire has to come
  // from the ticket. With the dot doubled here the search would find nothing.
  ASSERT_NE(bytes.find("\r\n.hidden line\r\n"), std::string::npos);

  // Only the To list and the expected text differ between cases; Cc, Bcc and the bytes are the
  // same for all of them.
  struct Case {
    const char* what;
    std::vector<SMTPRecipientInfo> to;
    std::string error;  // empty: sent
  } cases[] = {
      {"sent", {{"Ann", "ann@a.test"}}, ""},
      {"550", {{"Ann", "ann@a.test"}, {"Nobody", "nouser@a.test"}},
       "Your mail to Nobody at \u201cnouser@a.test\u201d can\u2019t be delivered. Please check the address and try "
       "again."},
      {"450", {{"Later", "later@a.test"}},
       "Your mail to Later at \u201clater@a.test\u201d can\u2019t be delivered because of a temporary problem on the "
       "mail server. Try sending the message again in a few minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDisplay display;
    // The sockets go to this address and port, so the ticket's server name, mail.test, needs no
    // name lookup.
    HostServices services("127.0.0.1", 2525);
    SMTPTransferTicket ticket(display, "Provider", "mail.test", 2525, "me@provider.test");
    SMTPMessage message;
    message.to = c.to;
    message.cc = {{"Bob", "bob@b.test"}};
    message.bcc = {{"Cy", "cy@c.test"}};
    // Pieces of 37 bytes can put a line end in one write and the dot after it in the next, so the
    // ticket has to remember across writes that it is at the start of a line. substr shortens the
    // last piece: 100 bytes go as 37, 37 and 26.
    message.writeData = [&](SMTPTransferTicket& t) {
      // In chunks that split lines, as the formatter's writes do.
      for (size_t at = 0; at < bytes.size(); at += 37) t.Write(std::string_view(bytes).substr(at, 37));
    };
    // The calls must come in this order, and a failure ends with AbortForTicket in place of
    // DisconnectForTicket. Both outcomes are checked: a refused case that gets through fails on
    // the empty() test, and a "sent" case that throws fails because the display would have to hold
    // exactly one empty text.
    try {
      ticket.InitiateConnection(services);
      ticket.ProcessTransfer(message);
      ticket.DisconnectForTicket();
      EXPECT_TRUE(c.error.empty()) << "sent";
    } catch (const MailFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::kTransferAborted);
      EXPECT_EQ(display.errors, std::vector<std::string>{c.error});
      ticket.AbortForTicket();
    }
  }
  // The sink has exited before its folder is read, so the files are complete and a second message
  // could no longer appear.
  sink.EndInput();
  sink.Wait();

  // Only the first case reached the server's data.
  ASSERT_TRUE(fs::exists(folder / "1.eml"));
  // In the "550" case Ann is a good recipient, yet the refusal of Nobody keeps the message from
  // going to anyone, so no second file may exist.
  EXPECT_FALSE(fs::exists(folder / "2.eml"));
  EXPECT_EQ(Slurp(folder / "1.eml"), bytes) << "no line added, every stuffed dot undone";
  // The envelope names the replaced sender address and every recipient in the order To, Cc, Bcc.
  // This is where the blind copy does appear.
  EXPECT_EQ(Slurp(folder / "1.env"), "from me@provider.test\nto ann@a.test\nto bob@b.test\nto cy@c.test\n");
  // Python gives None for a header that is missing, which is how the expected text below shows
  // that no Bcc line was written.
  const std::string read = header_text::RunPython(
      "import email, sys\n"
      "m = email.message_from_binary_file(sys.stdin.buffer)\n"
      "print(m['Subject']); print(m['To']); print(m['Cc']); print(m['Bcc']); print(m['From'])\n",
      Slurp(folder / "1.eml"));
  EXPECT_EQ(read, "Lunch\n\"Ann\" <ann@a.test>\n\"Bob\" <bob@b.test>\nNone\n\"Me\" <me@provider.test>\n");
}

// A dovecot serving POP3 on 127.0.0.1:1110 from maildirs in the test's
// folder, every service as the one user the namespace has.
class Dovecot {
 public:
  // Writes the whole setup but starts nothing, so that a test can Put messages into the maildirs
  // before the server first looks at them. Both accounts share one password, and "empty" is never
  // given mail.
  Dovecot(const fs::path& folder) : folder_(folder) {
    for (const char* sub : {"run", "state", "mail", "home"}) fs::create_directories(folder / sub);
    std::ofstream(folder / "passwd") << "ann:{PLAIN}secret\nempty:{PLAIN}secret\n";
    const std::string d = folder.string();
    // This stream is closed when the constructor returns, so the configuration is fully on disk
    // before Start can be called.
    std::ofstream conf(folder / "dovecot.conf");
    // With ssl off and plain text log-in allowed, USER and PASS work on a bare socket, and a
    // failure delay of 0 keeps the wrong password case quick. first_valid_uid is lowered because a
    // system account such as dovecot has an id below the usual minimum for mail users. The empty
    // chroot clears the log-in service's default, which an ordinary user could not carry out.
    conf << "protocols = pop3\nlisten = 127.0.0.1\nssl = no\ndisable_plaintext_auth = no\nauth_failure_delay = 0\n"
         << "base_dir = " << d << "/run\nstate_dir = " << d << "/state\nlog_path = " << d << "/dovecot.log\n"
         << "default_internal_user = dovecot\ndefault_internal_group = dovecot\ndefault_login_user = dovecot\n"
         << "first_valid_uid = 1\nmail_location = maildir:" << d << "/mail/%u\n"
         << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " << d << "/passwd\n}\n"
         << "userdb {\n  driver = static\n  args = uid=dovecot gid=dovecot home=" << d << "/home/%u\n}\n"
         << "service pop3-login {\n  inet_listener pop3 {\n    port = 1110\n  }\n  chroot =\n  user = dovecot\n}\n";
    // The helper services run as the same single user; a service left to its default user could
    // name one that the user namespace does not map.
    for (const char* service : {"anvil", "auth", "auth-worker", "stats", "dict"}) {
      conf << "service " << service << " {\n  user = dovecot\n" << (std::string(service) == "anvil" ? "  chroot =\n" : "")
           << "}\n";
    }
    for (const char* user : {"ann", "empty"}) {
      for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(folder / "mail" / user / sub);
    }
  }
  // The Dovecot is a local of the test and the folder belongs to the fixture, so the server has
  // ended before the folder is destroyed. Nothing is stopped if Start gave up before launching.
  ~Dovecot() {
    if (started_) {
      program_->Terminate();
      program_->Wait();
    }
  }
  fs::path NewFolder() const { return folder_ / "mail" / "ann" / "new"; }
  void Put(const std::string& name, const std::string& text) { std::ofstream(NewFolder() / name, std::ios::binary) << text; }
  // Counts in both new and cur because the server moves a message from new to cur once a session
  // has opened the mailbox; counting new alone would take a moved message for a deleted one.
  size_t Files() const {
    size_t n = 0;
    for (const char* sub : {"new", "cur"}) {
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_ / "mail" / "ann" / sub)) ++n;
    }
    return n;
  }
  // Starts it in a user namespace of its own whose one user is dovecot's,
  // so that it never needs to change its groups.
  std::string Start() {
    // Returns an empty string when the server answers, otherwise the reason, which callers pass on
    // as their skip text.
    if (!fs::exists("/usr/sbin/dovecot")) return "no dovecot (dovecot-pop3d)";
    const passwd* user = getpwnam("dovecot");
    if (user == nullptr) return "no dovecot user";
    // The -F option keeps dovecot in the foreground, so the process started here is the one that
    // the destructor terminates and waits for.
    program_ = std::make_unique<testsupport::StartedProgram>(testsupport::StartProgram(
        "/usr/bin/unshare",
        {"--user", "--map-user=" + std::to_string(user->pw_uid), "--map-group=" + std::to_string(user->pw_gid),
         "/usr/sbin/dovecot", "-F", "-c", (folder_ / "dovecot.conf").string()}));
    // Set before the probe, so that a server which started but does not listen is still stopped by
    // the destructor.
    started_ = true;
    internet_mail_test::HostSocketWire probe;
    if (!probe.Connect("127.0.0.1", 1110)) return "dovecot did not listen: " + Slurp(folder_ / "dovecot.log");
    return "";
  }
  // The server's own UIDL listing, asked by python3's poplib.
  std::string UIDLs() const {
    // Each line of the listing is a number and an identifier; the second word is kept. The
    // identifiers are joined with spaces and print adds a line end, the form the test builds for
    // its comparison.
    return testsupport::RunProgram("/usr/bin/python3",
                                   {"-c",
                                    "import poplib\n"
                                    "p = poplib.POP3('127.0.0.1', 1110); p.user('ann'); p.pass_('secret')\n"
                                    "print(' '.join(l.decode().split()[1] for l in p.uidl()[1])); p.quit()\n"})
        .out;
  }

 private:
  fs::path folder_;
  std::unique_ptr<testsupport::StartedProgram> program_;
  bool started_ = false;
};

struct InBox : MailboxDelivery {
  std::vector<std::string> delivered;
  int commits = 0;
  // Claims 1 GiB free, so the storage check never holds back the small messages used here.
  uint64_t TotalFreeBytes() override { return 1ull << 30; }
  void DeliverMessage(const std::string& message) override { delivered.push_back(message); }
  void CommitInBox() override { ++commits; }
  void PostNoNewMessages() override {}
  void PostDoneCollecting() override {}
};

// One collection from the dovecot: its ticket, what it showed and delivered.
struct Collection {
  // The ticket works with display and inBox by reference, so both are declared before it and
  // outlive it. With report true, the run refreshes the summary and collects no message that isn't
  // marked for it.
  Collection(const char* account, const char* password, bool report)
      : ticket(display, "Provider", "mail.test", 1110, account, password, inBox) {
    ticket.SetOnlyUpdateSummary(report);
  }
  void Run(SummaryList& summary) { failure = internet_mail_test::RunCollection(ticket, services, summary); }
  RecordingDisplay display;
  HostServices services{"127.0.0.1", 1110};
  InBox inBox;
  POPTransferTicket ticket;
  std::optional<MailFailure> failure;
};

// Builds a message with LF line ends, as maildir files hold them. headers must be empty or end in
// a line end, because the blank line before the body follows it directly: "Status: RO\n" becomes a
// fourth header line.
std::string Lf(int i, const std::string& headers, const std::string& body) {
  return "From: Sender " + std::to_string(i) + " <s" + std::to_string(i) + "@far.test>\nSubject: note " +
         std::to_string(i) + "\nMessage-ID: <m" + std::to_string(i) + "@far.test>\n" + headers + "\n" + body;
}
// Turns file text into what POP3 delivers. It is meant for text from Lf: a line that already ended
// in CR LF would get a second CR.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(MailServersInside, DovecotsThreeMessagesAreReportedThenCollectedAndDeletedAtQuit) {
  Dovecot dovecot(temp.path() / "dovecot");
  const std::string messages[] = {Lf(1, "", "one\n"), Lf(2, "Status: RO\n", "two\n"),
                                  Lf(3, "", "three\n.hidden\n..double\nend\n")};
  // The names rise from 1000 to 1002 so that the server numbers the messages in the order of the
  // array, which the checks by index rely on. The ending ":2," is maildir's mark for a file with
  // no flags set.
  for (int i = 0; i < 3; ++i) dovecot.Put(std::to_string(1000 + i) + ".m" + std::to_string(i) + ":2,", messages[i]);
  if (const std::string why = dovecot.Start(); !why.empty()) GTEST_SKIP() << why;

  // A report update: the summary keeps the server's identifiers.
  SummaryList summary;
  Collection report("ann", "secret", true);
  report.Run(summary);
  ASSERT_FALSE(report.failure) << report.failure->what();
  ASSERT_EQ(summary.items.size(), 3u);
  EXPECT_EQ(summary.items[0].uniquePOPID + " " + summary.items[1].uniquePOPID + " " + summary.items[2].uniquePOPID +
                "\n",
            dovecot.UIDLs());
  EXPECT_FALSE(summary.items[0].wasRead);
  EXPECT_TRUE(summary.items[1].wasRead) << "Status: RO";
  EXPECT_EQ(summary.items[2].itemSubject, "note 3");
  EXPECT_TRUE(report.inBox.delivered.empty());

  // Collecting in mode 0 with the delete rule: the two unread messages come
  // as the files hold them and go from the server at QUIT.
  Collection collect("ann", "secret", false);
  collect.ticket.SetRules(0, MailRules{.deleteFromServer = true});
  // The summary of the report run is passed on, so this run meets items it already knows.
  collect.Run(summary);
  ASSERT_FALSE(collect.failure) << collect.failure->what();
  ASSERT_EQ(collect.inBox.delivered.size(), 2u);
  // Messages are collected from the last to the first, so the third comes before the first, and
  // the second is passed over as read. Equality with the file also shows the dots of its last
  // lines restored.
  EXPECT_EQ(collect.inBox.delivered[0], Crlf(messages[2]));
  EXPECT_EQ(collect.inBox.delivered[1], Crlf(messages[0]));
  // The In box is committed once for the run, not once for each message.
  EXPECT_EQ(collect.inBox.commits, 1);
  EXPECT_EQ(dovecot.Files(), 1u) << "the collected files went at QUIT";
  const std::string read = header_text::RunPython(
      "import email, sys\nm = email.message_from_binary_file(sys.stdin.buffer)\n"
      "print(m['Subject']); print(m.get_payload(), end='')\n",
      collect.inBox.delivered[0]);
  // (python3's output reaches the test with its line ends as LF.)
  EXPECT_EQ(read, "note 3\nthree\n.hidden\n..double\nend\n");
}

TEST_F(MailServersInside, DovecotRefusesAWrongPasswordAndAnEmptyMailboxSaysSo) {
  Dovecot dovecot(temp.path() / "dovecot");
  if (const std::string why = dovecot.Start(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* account;
    const char* password;
    std::string error, info;
  } cases[] = {
      {"ann", "wrong", "Unable to access your mailbox.  Check that you are using the correct account name and password.",
       ""},
      {"empty", "secret", "", "Your mailbox is empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    Collection run(c.account, c.password, false);
    SummaryList summary;
    run.Run(summary);
    // An empty expected text stands for no text shown at all, not for one empty text.
    EXPECT_EQ(run.display.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_EQ(run.display.infos, c.info.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.info});
  }
}

TEST_F(MailServersInside, FiveHundredNewMessagesInDovecotGiveFiveHundredItems) {
  Dovecot dovecot(temp.path() / "dovecot");
  // Adding i to 100000 keeps all numbers at six digits, 100001 to 100500, so they sort the same as
  // text and as numbers.
  for (int i = 1; i <= 500; ++i) {
    dovecot.Put(std::to_string(100000 + i) + ".n" + std::to_string(i) + ":2,",
                Lf(i, "X-Padding: " + std::string(200, 'p') + "\n", "body " + std::to_string(i) + "\n"));
  }
  if (const std::string why = dovecot.Start(); !why.empty()) GTEST_SKIP() << why;
  Collection run("ann", "secret", true);
  SummaryList summary;
  run.Run(summary);
  ASSERT_FALSE(run.failure) << run.failure->what();
  ASSERT_EQ(summary.items.size(), 500u);
  // The count alone would miss a message listed twice in place of another; 500 different subjects
  // rule that out.
  std::set<std::string> subjects;
  for (const SummaryListItem& item : summary.items) subjects.insert(item.itemSubject);
  EXPECT_EQ(subjects.size(), 500u);
}

}  // namespace
