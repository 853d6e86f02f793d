// The line reader both protocols read replies with, the SMTP reply reader
// over it, and the package's text mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/InternetMail/InternetMailTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "ScriptedWire.h"

namespace {

using namespace internet_mail;
using internet_mail_test::RecordingDisplay;
using internet_mail_test::ScriptedWire;

// One reading of a line. When fails is set, line and left are not looked at, just the kind of the
// failure.
struct LineCase {
  const char* what;
  std::vector<std::string> chunks;
  std::string line;        // the line read, when one is
  std::string left;        // what stays unread
  bool fails = false;
  FailureKind failure = FailureKind::kStreamError;
};

TEST(ReadLineAsLiteralTest, LinesEndAtCRLFHoweverThePeeksSplitThem) {
  // The limit counts the line end: 510 characters and CR LF make 512, the size of the buffer,
  // while 511 make 513. The closing NUL needs no extra byte, as it stands where the CR was, at
  // index 510 for the longest line.
  const std::string long510(510, 'a');
  const std::string long511(511, 'b');
  const LineCase cases[] = {
      {"one peek", {"250 ok\r\nnext"}, "250 ok", "next"},
      {"CR at the end of one peek, LF at the start of the next", {"250 ok\r", "\nnext"}, "250 ok", "next"},
      {"every byte its own peek", {"2", "5", "0", "\r", "\n"}, "250", ""},
      {"a bare LF does not end the line", {"a\nb\r\n"}, "a\nb", ""},
      {"a lone CR does not end it either", {"a\rb\r\n"}, "a\rb", ""},
      {"an empty line", {"\r\nx"}, "", "x"},
      {"510 characters and CR LF fill 512 bytes", {long510 + "\r\n"}, long510, ""},
      {"511 characters do not fit", {long511 + "\r\n"}, "", "", true, FailureKind::kStreamError},
      {"the connection ends first", {"250 o"}, "", "", true, FailureKind::kServerConnectError},
      {"nothing at all", {}, "", "", true, FailureKind::kServerConnectError},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWire wire;
    // Each chunk is queued by its own Send, and a peek sees one chunk, which puts the splits
    // exactly where the case wants them.
    for (const std::string& chunk : c.chunks) wire.Send(chunk);
    char buffer[512];
    if (c.fails) {
      try {
        ReadLineAsLiteral(wire, buffer, sizeof buffer);
        ADD_FAILURE() << "no failure";
      } catch (const MailFailure& failure) {
        EXPECT_EQ(failure.kind, c.failure);
      }
      continue;
    }
    const size_t length = ReadLineAsLiteral(wire, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), c.line);
    EXPECT_EQ(buffer[length], '\0');
    std::string left;
    // Looking ahead must not use up what follows the line: for "250 ok\r\nnext" the four bytes
    // "next" are still on the wire for the next reader.
    for (const std::string& chunk : wire.incoming) left += chunk;
    EXPECT_EQ(left, c.left);
  }
}

// One reply and how it is judged: expected is the first digit wanted, and acceptOther tells
// whether another digit is answered to the caller or raised as a failure. In the failing cases
// first is 0 and is not compared.
struct ReplyCase {
  const char* what;
  std::vector<std::string> chunks;
  char expected;
  bool acceptOther;
  char first;              // the answer, when there is one
  std::string left;        // the bytes after the reply
  bool fails = false;
  std::string reason = {};
};

TEST(SMTPCommandTest, RepliesAreReadToTheirLastLine) {
  const ReplyCase cases[] = {
      {"one line", {"220 mail.test ready\r\n", "next"}, '2', false, '2', "next"},
      {"a greeting of continuation lines", {"220-mail.test\r\n220-more\r\n220 ready\r\nnext"}, '2', false, '2',
       "next"},
      {"a bare code ends the reply", {"250\r\nnext"}, '2', false, '2', "next"},
      {"continuations then a bare code", {"250-a\r\n250\r\nnext"}, '2', false, '2', "next"},
      {"split across peeks", {"220-a\r", "\n220 b", "\r\nnext"}, '2', false, '2', "next"},
      {"the wrong class, not accepted", {"554 go away\r\n"}, '2', false, 0, "", true},
      {"the wrong class, accepted: the reason kept", {"550 5.1.1 no such user\r\n"}, '2', true, '5', "", false,
       "5.1.1 no such user"},
      {"the connection ends inside the reply", {"220-a\r\n"}, '2', false, 0, "", true},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWire wire;
    for (const std::string& chunk : c.chunks) wire.Send(chunk);
    RecordingDisplay display;
    internet_mail_test::ScriptedServices services(wire);
    // Connect without a log-in: the wire is the ticket's from here on.
    struct NoLogIn : SMTPTransferTicket {
      using SMTPTransferTicket::SMTPTransferTicket;
      // A real log-in would read a greeting from the wire and so use up the reply that the case
      // has scripted for SMTPCommand.
      void LogIn() override {}
    } bare(display, "Provider", "mail.test", 25, "me@mail.test");
    bare.ConnectForTicket(services);
    if (c.fails) {
      try {
        // With nullptr for the command nothing needs to be sent and the call just reads a reply,
        // the way a server's greeting is read.
        bare.SMTPCommand(nullptr, c.expected, c.acceptOther);
        ADD_FAILURE() << "no failure";
      } catch (const MailFailure& failure) {
        // A refusal such as "554 go away" and a connection that ends after "220-a" both surface as
        // the same kind, so a caller can't tell them apart by it.
        EXPECT_EQ(failure.kind, FailureKind::kServerConnectError);
      }
      continue;
    }
    EXPECT_EQ(bare.SMTPCommand(nullptr, c.expected, c.acceptOther), c.first);
    std::string left;
    for (const std::string& chunk : wire.incoming) left += chunk;
    EXPECT_EQ(left, c.left);
    // The reason is the text behind the code of a refusal, here "5.1.1 no such user". For a reply
    // of the expected class it stays empty: "mail.test ready" is not kept.
    EXPECT_EQ(bare.Mapping().Line(MappingKey::kReason), c.reason);
  }
}

TEST(InternetMailTextMappingTest, KeysBetweenSlashesAreReplacedAndOtherSlashesStay) {
  InternetMailTextMapping mapping;
  mapping.ReplaceLine(MappingKey::kHost, "mail.test");
  mapping.ReplaceLine(MappingKey::kProvider, "Net/Work");
  // The provider's name has a slash of its own. It must come out as it went in, so replaced text
  // is not searched for keys again.
  EXPECT_EQ(mapping.MapText(texts::kDNSLookupFailed),
            "Unable to locate mail server \u2018mail.test\u2019.  Make sure its name was entered correctly, and "
            "that the server is accessible via Net/Work.");
  // "b" and "nokey" are not keys, so their slashes stay; "count" is one, but no line was set for
  // it, and it is replaced by nothing.
  EXPECT_EQ(mapping.MapText("a/b/c /nokey/ /count/"), "a/b/c /nokey/ ");
}

}  // namespace
