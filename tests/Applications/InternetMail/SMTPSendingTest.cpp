// Sending through a scripted SMTP server: the commands on the wire, the
// dot-stuffing of the data and its end, refused recipients and log-in
// problems.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "ScriptedWire.h"

namespace {

using namespace internet_mail;
using internet_mail_test::RecordingDisplay;
using internet_mail_test::ScriptedServices;
using internet_mail_test::ScriptedWire;

// A server answering each command as a real one would, and a recipient
// whatever `refusals` says of its address. The data it receives, between
// DATA and the dot line, is kept as written (still dot-stuffed).
struct SMTPScript {
  ScriptedWire wire;
  // Keyed by the bare address; the value is the whole reply, CR LF included, since it goes to the
  // wire unchanged.
  std::map<std::string, std::string> refusals;
  // A reply of two lines: the hyphen after 220 announces another line and the space marks the
  // last, so the ticket has to read both before it speaks.
  std::string greeting = "220-mail.test ESMTP\r\n220 ready\r\n";
  std::string data;
  bool inData = false;

  SMTPScript() {
    wire.onLine = [this](const std::string& line) {
      // Data mode is tested before all commands, so a body line that reads QUIT or DATA is stored
      // and not answered. Only a line of exactly one dot leaves the mode.
      if (inData) {
        if (line == ".") {
          inData = false;
          wire.Send("250 2.0.0 queued\r\n");
        } else {
          data += line + "\r\n";
        }
        return;
      }
      if (line.rfind("RCPT TO:<", 0) == 0) {
        // The prefix is 9 characters and the closing bracket 1, hence size - 10: a line of 20
        // characters yields the 10 from position 9 on.
        const std::string address = line.substr(9, line.size() - 10);
        const auto refusal = refusals.find(address);
        wire.Send(refusal == refusals.end() ? "250 ok\r\n" : refusal->second);
      } else if (line == "DATA") {
        inData = true;
        wire.Send("354 go ahead\r\n");
      } else if (line == "QUIT") {
        wire.Send("221 bye\r\n");
      } else if (line.rfind("HELO ", 0) == 0) {
        wire.Send("250-mail.test\r\n250 HELP\r\n");
      } else {
        wire.Send("250 ok\r\n");
      }
    };
  }
};

struct Sending {
  SMTPScript script;
  RecordingDisplay display;
  // Members are built in the order of declaration: services keeps a pointer to script.wire and
  // ticket is given display, so both must come after what they use.
  ScriptedServices services{script.wire};
  SMTPTransferTicket ticket{display, "Provider", "mail.test", 25, "me@provider.test"};

  void Connect() {
    // The greeting has to be queued before the ticket connects, because an empty wire answers
    // LookAhead with 0 at once instead of waiting. A test may change script.greeting until this
    // call.
    script.wire.Send(script.greeting);
    ticket.InitiateConnection(services);
  }
  // Sends the message; answers the failure, if any.
  std::optional<MailFailure> Send(const SMTPMessage& message) {
    try {
      // A failure here skips DisconnectForTicket, so no QUIT follows an aborted transfer.
      ticket.ProcessTransfer(message);
      ticket.DisconnectForTicket();
    } catch (const MailFailure& failure) {
      return failure;
    }
    return std::nullopt;
  }
};

SMTPMessage Message(std::vector<std::string> chunks) {
  SMTPMessage message;
  message.to = {{"Ann", "ann@a.test"}};
  message.cc = {{"Bob", "bob@b.test"}};
  message.bcc = {{"Cy", "cy@c.test"}};
  // The chunks are copied into the closure, which outlives this function's argument, and each gets
  // a Write of its own so that a test can place a boundary inside a CR LF.
  message.writeData = [chunks](SMTPTransferTicket& t) {
    for (const std::string& chunk : chunks) t.Write(chunk);
  };
  return message;
}

TEST(SMTPSendingTest, TheWireCarriesTheEnvelopeTheDataAndQuitInOrder) {
  Sending s;
  s.Connect();
  ASSERT_FALSE(s.Send(Message({"Subject: hi\r\n\r\nbody\r\n"})));
  const std::vector<std::string> expected = {
      "HELO mail.test",        "MAIL FROM:<me@provider.test>", "RCPT TO:<ann@a.test>", "RCPT TO:<bob@b.test>",
      "RCPT TO:<cy@c.test>",   "DATA",                          "Subject: hi",          "",
      "body",                  ".",                             "QUIT",
  };
  EXPECT_EQ(s.script.wire.lines, expected);
  // The data ended its line: the end is the dot line alone, no empty line added.
  EXPECT_EQ(s.script.data, "Subject: hi\r\n\r\nbody\r\n");
  EXPECT_TRUE(s.ticket.TransferDone());
  EXPECT_FALSE(s.ticket.TransferFailed());
  EXPECT_EQ(s.services.linkUses, 0) << "the data link was released";
  EXPECT_EQ(s.display.indicator, (std::vector<uint32_t>{10, 15, 20, 30, 100}));
  EXPECT_EQ(s.display.headings,
            (std::vector<std::string>{"Connecting to Provider", "Contacting mail server", "Mail server contacted"}));
  EXPECT_EQ(s.display.statuses, (std::vector<std::string>{"Looking up mail.test...", "Sending message..."}));
}

// The ticket must remember across Write calls whether a line has just begun. The start of the data
// counts as a line start, so a first dot is doubled and empty data needs only the dot line;
// unfinished data gets a CR LF first, or its last line would swallow the closing dot.
TEST(SMTPSendingTest, DotsThatStartALineAreDoubledHoweverTheWritesSplitTheData) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::string onWire;  // the data as written, up to the end of data
  } cases[] = {
      {"a line of one dot", {"a\r\n.\r\nb\r\n"}, "a\r\n..\r\nb\r\n.\r\n"},
      {"a line starting with a dot", {"a\r\n.x\r\n"}, "a\r\n..x\r\n.\r\n"},
      {"a dot inside a line stays", {"a.b\r\nc.\r\n"}, "a.b\r\nc.\r\n.\r\n"},
      {"CR LF split across two writes", {"a\r", "\n.x\r\n"}, "a\r\n..x\r\n.\r\n"},
      {"CR LF and the dot in three writes", {"a\r", "\n", ".x\r\n"}, "a\r\n..x\r\n.\r\n"},
      {"a dot as the first data byte", {".x\r\n"}, "..x\r\n.\r\n"},
      {"a bare LF does not start a line", {"a\n.x\r\n"}, "a\n.x\r\n.\r\n"},
      {"data not ending its line is ended first", {"a\r\nb"}, "a\r\nb\r\n.\r\n"},
      {"no data at all", {}, ".\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sending s;
    s.Connect();
    ASSERT_FALSE(s.Send(Message(c.chunks)));
    const std::string& w = s.script.wire.written;
    // DATA with its CR LF is 6 bytes, so start is the first data byte. The slice runs to QUIT and
    // is taken from written, which unlike script.data still has the closing dot line.
    const size_t start = w.find("DATA\r\n") + 6;
    const size_t end = w.find("QUIT\r\n");
    EXPECT_EQ(w.substr(start, end - start), c.onWire);
  }
}

TEST(SMTPSendingTest, ARefusedRecipientIsNamedAndNothingFurtherIsSent) {
  struct Case {
    const char* what;
    std::string reply;
    std::string text;
  } cases[] = {
      {"permanent", "550 5.1.1 no such user\r\n",
       "Your mail to Bob at \u201c" "bob@b.test\u201d can\u2019t be delivered. Please check the address and try "
       "again."},
      {"temporary", "450 4.2.0 try later\r\n",
       "Your mail to Bob at \u201c" "bob@b.test\u201d can\u2019t be delivered because of a temporary problem on the "
       "mail server. Try sending the message again in a few minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sending s;
    // To, Cc and Bcc are asked in that order: Ann is accepted, Bob is refused and Cy is never
    // tried. A reply starting with 5 goes with the permanent text, one starting with 4 with the
    // temporary text.
    s.script.refusals["bob@b.test"] = c.reply;
    s.Connect();
    const auto failure = s.Send(Message({"body\r\n"}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, FailureKind::kTransferAborted);
    EXPECT_EQ(s.display.errors, std::vector<std::string>{c.text});
    const auto& lines = s.script.wire.lines;
    EXPECT_EQ(lines.back(), "RCPT TO:<bob@b.test>") << "no further recipient and no DATA";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DATA"), 0);
  }
}

TEST(SMTPSendingTest, AddressesThatWouldChangeTheCommandAreRefusedUnsent) {
  // The explicit length 10 keeps the zero byte and what follows it, where a plain literal would
  // end after three characters. The last address has 250 + 7 = 257 characters, above the 255 that
  // still pass at the end of this test.
  const std::string cases[] = {
      "x@a.test>\r\nRCPT TO:<other@evil.test", "x@a.test\n", std::string("x@a\0b.test", 10),
      std::string(250, 'x') + "@a.test",
  };
  for (const std::string& address : cases) {
    SCOPED_TRACE(address);
    Sending s;
    s.Connect();
    SMTPMessage message = Message({"body\r\n"});
    // Only To is replaced, and it goes first, so the refusal comes before the valid Cc and Bcc
    // addresses are sent; otherwise the check for no RCPT line would fail on them.
    message.to = {{"Eve", address}};
    const auto failure = s.Send(message);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, FailureKind::kTransferAborted);
    ASSERT_EQ(s.display.errors.size(), 1u);
    EXPECT_EQ(s.display.errors[0].rfind("Your mail to Eve at", 0), 0u);
    for (const std::string& line : s.script.wire.lines) EXPECT_EQ(line.find("RCPT"), std::string::npos) << line;
  }
  // An address of exactly 255 characters still goes.
  Sending s;
  s.Connect();
  SMTPMessage message = Message({"body\r\n"});
  const std::string longest = std::string(248, 'x') + "@a.test";
  message.to = {{"Long", longest}};
  ASSERT_FALSE(s.Send(message));
  EXPECT_NE(std::find(s.script.wire.lines.begin(), s.script.wire.lines.end(), "RCPT TO:<" + longest + ">"),
            s.script.wire.lines.end());
}

TEST(SMTPSendingTest, ABadGreetingOrALostConnectionIsTheServerProblemText) {
  struct Case {
    const char* what;
    std::string greeting;
    bool sendStage;  // the failure comes while sending, not at log-in
    bool dropAtData;
  } cases[] = {
      {"a greeting not starting 2", "554 no service\r\n", false, false},
      {"no greeting at all", "", false, false},
      {"the connection ends at DATA", "220 ready\r\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sending s;
    s.script.greeting = c.greeting;
    if (c.dropAtData) {
      // The old responder is copied before it is replaced, since the new one hands it every line
      // but DATA. DATA then gets no reply, the wire runs empty and LookAhead returns 0, which
      // plays the lost connection.
      auto answer = s.script.wire.onLine;
      s.script.wire.onLine = [&s, answer](const std::string& line) {
        if (line != "DATA") answer(line);
      };
    }
    std::optional<MailFailure> failure;
    // Log-in failures are thrown by Connect, later ones are returned by Send; both end up in
    // failure, so the same checks serve every row.
    try {
      s.Connect();
      failure = s.Send(Message({"body\r\n"}));
    } catch (const MailFailure& f) {
      failure = f;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, FailureKind::kTransferAborted);
    EXPECT_EQ(s.display.errors,
              std::vector<std::string>{"There is a problem commmunicating with the SMTP server. Please try reconnecting."});
    if (!c.sendStage) {
      EXPECT_EQ(std::count(s.script.wire.lines.begin(), s.script.wire.lines.end(), "HELO mail.test"), 0)
          << "nothing is said before the greeting";
    }
  }
}

TEST(SMTPSendingTest, NameLookupFailuresAreAnnouncedWithTheHostAndProvider) {
  struct Case {
    FailureKind lookup;
    std::string text;
  } cases[] = {
      {FailureKind::kDNSLookupFailed,
       "Unable to locate mail server \u2018mail.test\u2019.  Make sure its name was entered correctly, and that the "
       "server is accessible via Provider."},
      {FailureKind::kNoDNSRegistered,
       "Mail server \u2018mail.test\u2019 cannot be located until you set up your communicator to access a name "
       "server at Provider."},
  };
  for (const Case& c : cases) {
    Sending s;
    // MakeIPAddress throws c.lookup for this name. The ticket passes on kTransferAborted instead,
    // so the reason for the failed lookup survives only in the announced text.
    s.services.failingName = "mail.test";
    s.services.failure = c.lookup;
    try {
      s.Connect();
      ADD_FAILURE() << "connected";
    } catch (const MailFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::kTransferAborted);
    }
    EXPECT_EQ(s.display.errors, std::vector<std::string>{c.text});
    EXPECT_EQ(s.services.connects, 0);
  }
}

TEST(SMTPSendingTest, StopAbortsTheTransferButNotItsDisconnect) {
  Sending s;
  s.Connect();
  s.ticket.Abort();
  EXPECT_EQ(s.display.statuses.back(), "Stopping...");
  // Abort itself does not throw; the stop takes effect inside ProcessTransfer, before DATA is
  // sent.
  const auto failure = s.Send(Message({"body\r\n"}));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, FailureKind::kTransferAborted);
  EXPECT_EQ(std::count(s.script.wire.lines.begin(), s.script.wire.lines.end(), "DATA"), 0);

  // During the disconnect a stop changes nothing: the QUIT still goes.
  Sending d;
  d.Connect();
  ASSERT_FALSE(d.Send(Message({"body\r\n"})));
  // Send has already run DisconnectForTicket and the ticket still reports Disconnecting, so Abort
  // must add no status and CheckForStop must not throw. The count is taken first to have something
  // to compare with.
  const size_t statuses = d.display.statuses.size();
  d.ticket.Abort();
  EXPECT_TRUE(d.ticket.Disconnecting());
  EXPECT_EQ(d.display.statuses.size(), statuses);
  EXPECT_NO_THROW(d.ticket.CheckForStop());
}

}  // namespace
