// Collecting through a scripted POP3 server: the response stream, log-in,
// the summary's refresh with and without UIDL, the rules, the storage
// check and the order of committing and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/InternetMail/POPMessageFilter.h"
#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "POPScript.h"

namespace {

using namespace internet_mail;
using internet_mail_test::POPScript;
using internet_mail_test::RecordingDisplay;
using internet_mail_test::ScriptedServices;
using internet_mail_test::ScriptedWire;

// Tests collecting with the server played by a script: POPScript answers commands from its mailbox
// over a ScriptedWire and keeps a list of what it was asked. The collecting tests fill a script,
// set rules or report mode on the ticket, run it, then check the summary, the delivery and the
// commands. All of that setup must be done before Run, which carries a session from log-in to its
// end. The stream test reads a wire directly through POPMessageStream, and the filter test calls
// the rule filters with no server.
TEST(POPMessageStreamTest, StuffingIsUndoneAndTheDotLineEndsTheResponse) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::string body;
    std::string left;
    bool terminated = true;
  } cases[] = {
      {"a stuffed dot", {"..x\r\n..\r\n.\r\n"}, ".x\r\n.\r\n", ""},
      {"CR LF stays, a dot inside a line too", {"a.b\r\nc\r\n.\r\nNEXT"}, "a.b\r\nc\r\n", "NEXT"},
      {"an empty response", {".\r\n+OK"}, "", "+OK"},
      {"the terminator split over peeks", {"a\r\n.", "\r", "\n+OK"}, "a\r\n", "+OK"},
      {"every byte its own peek", {"a", "\r", "\n", ".", ".", "\r", "\n", ".", "\r", "\n", "z"}, "a\r\n.\r\n", "z"},
      {"a dot line that goes on is data", {".\rx\r\n.\r\n"}, "\rx\r\n", ""},
      {"the connection ends first", {"a\r\nb"}, "a\r\nb", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWire wire;
    for (const std::string& chunk : c.chunks) wire.Send(chunk);
    POPMessageStream stream(wire);
    EXPECT_EQ(stream.ReadToEnd(), c.body);
    EXPECT_EQ(stream.Terminated(), c.terminated);
    std::string left;
    for (const std::string& chunk : wire.incoming) left += chunk;
    EXPECT_EQ(left, c.left) << "nothing after the terminator is consumed";
  }
}

// Keeps what the ticket hands over and notes the other calls as text, in one list, so that a test
// can check their order as well as their number.
struct Delivery : MailboxDelivery {
  std::vector<std::string> delivered;
  std::vector<std::string> events;
  uint64_t freeBytes = 1 << 30;
  // Must point to the script before the ticket commits, since CommitInBox reads through it.
  const POPScript* script = nullptr;
  uint64_t TotalFreeBytes() override { return freeBytes; }
  void DeliverMessage(const std::string& message) override { delivered.push_back(message); }
  // Naming the last command the server had seen ties the commit to a point in the session: "commit
  // after DELE 1" means that QUIT had not yet been sent.
  void CommitInBox() override {
    events.push_back("commit after " + (script->commands.empty() ? "" : script->commands.back()));
  }
  void PostNoNewMessages() override { events.push_back("no new messages"); }
  void PostDoneCollecting() override { events.push_back("done collecting"); }
};

// The same number gives the same bytes each time, so a test can compare against a fresh Mail(i).
// The minute is i % 10, so messages 2 and 12 share a date and are told apart by Message-ID and
// subject. extraHeaders must be empty or end in CR LF, because the blank line follows it directly.
std::string Mail(int i, const std::string& extraHeaders = "", const std::string& body = "text\r\n") {
  return "From: Sender " + std::to_string(i) + " <s" + std::to_string(i) +
         "@far.test>\r\nSubject: note " + std::to_string(i) + "\r\nDate: Mon, 4 Jan 2027 08:0" +
         std::to_string(i % 10) + ":00 +0000\r\nMessage-ID: <m" + std::to_string(i) + "@far.test>\r\n" +
         extraHeaders + "\r\n" + body;
}

// The order of the members matters: services takes the script's wire, and ticket takes display and
// delivery, so each of these is declared before what uses it.
struct Collecting {
  POPScript script;
  RecordingDisplay display;
  ScriptedServices services{script.wire};
  Delivery delivery;
  POPTransferTicket ticket{display, "Provider", "mail.test", 110, "ann", "secret", delivery};
  SummaryList summary;
  std::optional<MailFailure> failure;

  // The pointer leads into this same object, so a copy of a Collecting would go on reading the
  // script of the original.
  Collecting() { delivery.script = &script; }
  void Run() { failure = internet_mail_test::RunCollection(ticket, services, summary); }
};

TEST(POPCollectingTest, LogInRefusalsAreTheMailboxTextAndUnsafeNamesNeverGoOut) {
  // userSent tells whether the refusal came from the server or before any command was written. The
  // password with NUL is built with a length of 7, because a plain literal would end at the NUL
  // and test just "se".
  struct Case {
    const char* what;
    std::string account, password;
    bool userSent;
  } cases[] = {
      {"a wrong password", "ann", "wrong", true},
      {"a name that would add a command", "ann\r\nDELE 1", "secret", false},
      {"a password holding NUL", "ann", std::string("se\0cret", 7), false},
      {"a name longer than its literal", std::string(128, 'a'), "secret", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    POPScript script;
    // One message is present so that a DELE smuggled in by the account name would have something
    // to delete.
    script.mailbox = {{Mail(1), "u1"}};
    RecordingDisplay display;
    ScriptedServices services(script.wire);
    Delivery delivery;
    delivery.script = &script;
    POPTransferTicket ticket(display, "Provider", "mail.test", 110, c.account, c.password, delivery);
    try {
      // Log-in is part of InitiateConnection, so the test needs no further call to reach the
      // refusal.
      ticket.InitiateConnection(services);
      ADD_FAILURE() << "logged in";
    } catch (const MailFailure& failure) {
      EXPECT_EQ(failure.kind, FailureKind::kTransferAborted);
    }
    // The user sees the same single text whether the server refused the log-in or the ticket never
    // sent it.
    EXPECT_EQ(display.errors, std::vector<std::string>{"Unable to access your mailbox.  Check that you are using "
                                                       "the correct account name and password."});
    // The password with NUL also gives 0, so both strings are checked before USER is written, not
    // each one just before its own command.
    EXPECT_EQ(script.Count("USER"), c.userSent ? 1u : 0u);
    EXPECT_EQ(script.Count("DELE"), 0u);
    // The indicator is brought to its end on a failed log-in too.
    EXPECT_EQ(display.indicator.back(), 100u);
  }
}

TEST(POPCollectingTest, AnEmptyMailboxAsksNothingMore) {
  Collecting c;
  c.Run();
  ASSERT_FALSE(c.failure);
  EXPECT_EQ(c.display.infos, std::vector<std::string>{"Your mailbox is empty."});
  // One sum covers four commands: counts can't be negative, so a total of 0 means that none of
  // them was sent.
  EXPECT_EQ(c.script.Count("LIST") + c.script.Count("TOP") + c.script.Count("RETR") + c.script.Count("UIDL"), 0u);
  // This is the whole list of events, so an empty mailbox leads to no commit either.
  EXPECT_EQ(c.delivery.events, std::vector<std::string>{"no new messages"});
  EXPECT_TRUE(c.script.quitSeen);
}

TEST(POPCollectingTest, CollectingDeliversEveryNewMessageAndDeletesItWithTheRuleOn) {
  Collecting c;
  // The third body starts with a dot, so the wire carries it doubled and the delivered text must
  // have it single again.
  c.script.mailbox = {{Mail(1), "u1"}, {Mail(2, "Status: RO\r\n"), "u2"}, {Mail(3, "", ".hidden\r\nend\r\n"), "u3"}};
  c.ticket.SetRules(1, MailRules{.deleteFromServer = true});
  c.Run();
  ASSERT_FALSE(c.failure) << c.failure->what();
  // Mode 1 collects every message, read or not; the delete rule applies in
  // mode 0 only, so nothing was deleted.
  ASSERT_EQ(c.delivery.delivered.size(), 3u);
  EXPECT_EQ(c.delivery.delivered[0], c.script.mailbox[2].bytes) << "collected from the last item to the first";
  EXPECT_NE(c.delivery.delivered[0].find("\r\n.hidden\r\n"), std::string::npos);
  // With nothing deleted, all three items stay in the summary, in mailbox order although they were
  // collected in reverse.
  ASSERT_EQ(c.summary.items.size(), 3u);
  EXPECT_EQ(c.summary.items[0].uniquePOPID, "u1");
  EXPECT_EQ(c.summary.items[1].itemSubject, "note 2");
  EXPECT_EQ(c.summary.items[1].itemSender, "Sender 2");
  EXPECT_EQ(c.summary.items[1].itemSenderAddress, "s2@far.test");
  EXPECT_EQ(c.summary.items[1].uniqueMessageID, "<m2@far.test>");
  EXPECT_EQ(c.script.Count("DELE"), 0u);
  EXPECT_EQ(c.display.headings.back(), "There are 3 new messages");

  // Mode 0 with the rule: the read message is left, the others collected
  // and deleted, and the In box is committed before the QUIT.
  Collecting d;
  d.script.mailbox = {{Mail(1), "u1"}, {Mail(2, "Status: RO\r\n"), "u2"}, {Mail(3), "u3"}};
  d.ticket.SetRules(0, MailRules{.deleteFromServer = true});
  d.Run();
  ASSERT_FALSE(d.failure);
  // Message 2 is held back by its Status header: with no other rule set, being read is the one
  // reason left.
  EXPECT_EQ(d.delivery.delivered.size(), 2u);
  EXPECT_EQ(d.script.Count("DELE"), 2u);
  ASSERT_EQ(d.script.mailbox.size(), 1u);
  EXPECT_EQ(d.script.mailbox[0].uid, "u2");
  // Work goes from the last message to the first, so DELE 3 comes before DELE 1, and 1 is the last
  // command before the commit. Committing after QUIT could lose mail: the server drops the
  // messages at QUIT, when the In box might not yet hold them.
  EXPECT_EQ(d.delivery.events, (std::vector<std::string>{"done collecting", "commit after DELE 1"}));
  EXPECT_EQ(d.script.commands.back(), "QUIT");
  // Deleted messages leave the summary as well, so what remains is the read one.
  ASSERT_EQ(d.summary.items.size(), 1u);
  EXPECT_TRUE(d.summary.items[0].wasRead);
}

TEST(POPCollectingTest, KnownIdentifiersNeedNoListOrTopAndAServerWithoutUIDLMatchesByContent) {
  // Every message known by its UIDL: no LIST, no TOP; the marks stay.
  Collecting c;
  c.script.mailbox = {{Mail(1), "u1"}, {Mail(2), "u2"}};
  c.ticket.SetOnlyUpdateSummary(true);
  // The old summary has another order than the mailbox and one identifier the server no longer
  // has, so matching by position would give wrong results.
  c.summary.items.resize(3);
  c.summary.items[0].uniquePOPID = "u2";
  c.summary.items[0].shouldCollect = true;
  c.summary.items[1].uniquePOPID = "gone";
  c.summary.items[2].uniquePOPID = "u1";
  c.Run();
  ASSERT_FALSE(c.failure);
  EXPECT_EQ(c.script.Count("LIST") + c.script.Count("TOP"), 0u);
  ASSERT_EQ(c.summary.items.size(), 2u) << "the vanished message left the summary";
  // Report mode holds back the rules, not a mark already on an item: u2 was marked and is fetched.
  EXPECT_EQ(c.script.Count("RETR"), 1u) << "the marked message was collected";
  // The command before the last is the fetch. The marked item was first in the old summary but u2
  // is the server's message 2, so the number comes from the server's listing and not from the
  // item's place.
  EXPECT_EQ(c.script.commands[c.script.commands.size() - 2], "RETR 2");

  // "-ERR" to UIDL: every message is listed again; an item equal in date,
  // time, size and Message-ID keeps its marks, the others are replaced.
  Collecting first;
  // This first run builds a true summary, with the dates, sizes and Message-IDs that the second
  // run has to match on.
  first.script.mailbox = {{Mail(1), "u1"}, {Mail(2), "u2"}};
  first.ticket.SetOnlyUpdateSummary(true);
  first.Run();
  ASSERT_FALSE(first.failure);
  ASSERT_EQ(first.summary.items.size(), 2u);
  Collecting again;
  // Message 1 has gone and message 2 has moved up to number 1, so the mark set on it below must
  // follow the content to a new number.
  again.script.mailbox = {{Mail(2), ""}, {Mail(4), ""}};
  again.script.refuseUIDL = true;
  again.ticket.SetOnlyUpdateSummary(true);
  again.summary = first.summary;
  again.summary.items[1].shouldDelete = true;  // the user marked message 2
  again.summary.items[1].wasRead = true;
  again.Run();
  ASSERT_FALSE(again.failure);
  // Without identifiers nothing is known in advance, so both messages are listed, even the one
  // that turns out to match.
  EXPECT_EQ(again.script.Count("LIST"), 2u);
  ASSERT_EQ(again.script.mailbox.size(), 1u) << "the marked message was deleted";
  EXPECT_EQ(again.script.mailbox[0].bytes, Mail(4));
  // Of the two old items, the first matched nothing and was dropped and the second was deleted on
  // the server; what is left is the new message.
  ASSERT_EQ(again.summary.items.size(), 1u);
  EXPECT_EQ(again.summary.items[0].itemSubject, "note 4");
}

TEST(POPCollectingTest, StatusValuesRAndROMarkAMessageRead) {
  // Case does not matter, but the whole value has to match: "ROxy" only begins like a read mark,
  // and "OR" has the right letters in the wrong order.
  const struct {
    const char* value;
    bool read;
  } cases[] = {{"RO", true}, {"r", true}, {"R", true}, {"ro", true}, {"O", false}, {"ROxy", false}, {"", false},
               {"OR", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HeaderMarkedRead(c.value), c.read);
    Collecting r;
    // The same value also goes through a full session, so the check covers the header as it is
    // read from the server and not just the function.
    r.script.mailbox = {{Mail(1, std::string("Status: ") + c.value + "\r\n"), "u1"}};
    r.ticket.SetOnlyUpdateSummary(true);
    r.Run();
    ASSERT_EQ(r.summary.items.size(), 1u);
    EXPECT_EQ(r.summary.items[0].wasRead, c.read);
  }
}

TEST(POPCollectingTest, ManyNewMessagesKeepOnlyAFewRequestsOutstanding) {
  Collecting c;
  // Sent all at once, 500 pairs would leave up to 1000 replies waiting, which can block both ends
  // once their buffers are full. The limit checked at the end is 2 * 16 + 1 = 33.
  for (int i = 1; i <= 500; ++i) c.script.mailbox.push_back({Mail(i), "u" + std::to_string(i)});
  c.ticket.SetOnlyUpdateSummary(true);
  c.Run();
  ASSERT_FALSE(c.failure);
  ASSERT_EQ(c.summary.items.size(), 500u);
  EXPECT_EQ(c.summary.items[499].itemSubject, "note 500");
  // Items count from 0 and the server's messages from 1, so index 499 has number 500.
  EXPECT_EQ(c.summary.items[499].itemNumber, 500u);
  // At most 16 LIST and TOP pairs wait for their replies (and the reply to
  // the command before them).
  EXPECT_LE(c.script.wire.mostQueued, 2u * 16u + 1u) << "replies waiting when a request was written";
}

TEST(POPMessageFilterTest, RulesAreAskedInTheirOrder) {
  // The words are chosen to tell the matches apart: "king" is in both name and address,
  // "spam.test" in the address alone, and the name has capitals that the rules don't repeat.
  SummaryListItem item;
  item.itemSender = "Spam King";
  item.itemSenderAddress = "king@spam.test";
  item.itemSubject = "Buy now";
  item.itemSize = 5000;
  const struct Case {
    const char* what;
    bool read;
    MailRules rules;
    // The expected answer: 0 lets the message be collected, and any other number gives the first
    // rule that held it back, here 2 for read, 3 for size, 4 for sender and 5 for subject. Cases
    // that break several rules at once show which is asked first.
    uint32_t collect;
  } cases[] = {
      {"no rules", false, {}, 0},
      {"read first, before everything", true,
       {.collectSizeLimitEnabled = true, .collectSizeLimitK = 1, .dontCollectFrom = {"king"}}, 2},
      {"sender by name", false, {.dontCollectFrom = {"SPAM KING"}}, 4},
      {"sender by address", false, {.dontCollectFrom = {"spam.test"}}, 4},
      {"sender before subject", false, {.dontCollectFrom = {"king"}, .dontCollectAbout = {"buy"}}, 4},
      {"subject before size", false,
       {.collectSizeLimitEnabled = true, .collectSizeLimitK = 1, .dontCollectAbout = {"buy"}}, 5},
      {"size over the limit", false, {.collectSizeLimitEnabled = true, .collectSizeLimitK = 4}, 3},
      {"size within the limit", false, {.collectSizeLimitEnabled = true, .collectSizeLimitK = 5}, 0},
      {"a limit not enabled", false, {.collectSizeLimitEnabled = false, .collectSizeLimitK = 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case because one item is shared by all of them. Its 5000 bytes are over a
    // limit of 4 K and within one of 5 K.
    item.wasRead = c.read;
    EXPECT_EQ(MakePOPMessageFilter(0, c.rules).FilterMessageFromCollect(item), c.collect);
  }
  item.wasRead = false;
  const struct DeleteCase {
    const char* what;
    uint32_t mode;
    MailRules rules;
    // Here 0 means that the message is deleted. 1 stands for no deleting at all, because the rule
    // is off or the mode isn't 0, while 4 and 5 keep a single message for its sender or subject,
    // the same numbers as when collecting.
    uint32_t reason;
  } deletes[] = {
      {"rule off", 0, {}, 1},
      {"rule on, mode 1", 1, {.deleteFromServer = true}, 1},
      {"rule on", 0, {.deleteFromServer = true}, 0},
      {"a sender by name is kept", 0, {.deleteFromServer = true, .dontDeleteFrom = {"king"}}, 4},
      {"a sender matching only by address is still deleted", 0,
       {.deleteFromServer = true, .dontDeleteFrom = {"spam.test"}}, 0},
      {"a subject is kept", 0, {.deleteFromServer = true, .dontDeleteAbout = {"now"}}, 5},
  };
  for (const DeleteCase& c : deletes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MakePOPMessageFilter(c.mode, c.rules).FilterMessageFromDelete(item), c.reason);
  }
}

TEST(POPCollectingTest, ReportModeAppliesNoRuleAndAMessageTooLargeStaysOnTheServer) {
  Collecting report;
  report.script.mailbox = {{Mail(1), "u1"}};
  report.ticket.SetOnlyUpdateSummary(true);
  // These are the settings under which the message would otherwise be collected and deleted, so
  // the zero counts below are due to report mode alone.
  report.ticket.SetRules(0, MailRules{.deleteFromServer = true});
  report.Run();
  ASSERT_FALSE(report.failure);
  EXPECT_EQ(report.script.Count("RETR") + report.script.Count("DELE"), 0u);
  ASSERT_EQ(report.summary.items.size(), 1u);
  EXPECT_FALSE(report.summary.items[0].shouldCollect);

  Collecting full;
  full.script.mailbox = {{Mail(1), "u1"}};
  full.ticket.SetRules(0, MailRules{.deleteFromServer = true});
  // Free space exactly equal to the need already counts as too little, which makes this the
  // boundary case.
  full.delivery.freeBytes = CollectSpaceNeeded(uint32_t(Mail(1).size()));  // not less than needed
  full.Run();
  ASSERT_FALSE(full.failure);
  // A message that could not be stored must not be deleted either, although the delete rule is on;
  // deleting it would lose the only copy.
  EXPECT_EQ(full.script.Count("RETR") + full.script.Count("DELE"), 0u);
  EXPECT_EQ(full.script.mailbox.size(), 1u);
  EXPECT_EQ(full.display.infos.back(), texts::kSingularCollectSize);
  ASSERT_EQ(full.summary.items.size(), 1u);
  EXPECT_FALSE(full.summary.items[0].shouldDelete);
}

// The need is twice the size, plus an eighth of it, plus 4096: 800 bytes need 1600 + 100 + 4096 =
// 5796. For 2021161080 the sum is 4042322160 + 252645135 + 4096 = 4294971391, which is 4095 more
// than 32 bits can count, so a 32-bit result would look like a tiny message.
TEST(POPCollectingTest, TheSpaceAMessageNeedsDoesNotWrapForAnySize) {
  EXPECT_EQ(CollectSpaceNeeded(0), 4096u);
  EXPECT_EQ(CollectSpaceNeeded(800), 1600u + 100u + 4096u);
  EXPECT_EQ(CollectSpaceNeeded(0xFFFFFFFF), 2 * 0xFFFFFFFFull + 0xFFFFFFFFull / 8 + 4096);
  // A size for which the sum would wrap to 4095 in 32 bits is not collected
  // into a small store.
  EXPECT_EQ(uint32_t(CollectSpaceNeeded(2021161080)), 4095u);
  Collecting c;
  c.script.mailbox = {{Mail(1), "u1"}};
  // The script's own handler is copied before it is replaced, so the new one can pass on the lines
  // it does not answer itself.
  auto answer = c.script.wire.onLine;
  c.script.wire.onLine = [&c, answer](const std::string& line) {
    if (line.rfind("LIST", 0) == 0) {
      // Noted by hand because the script's own handler, which keeps the list of commands, is not
      // called for this line.
      c.script.commands.push_back(line);
      c.script.wire.Send("+OK 1 2021161080\r\n");
    } else {
      answer(line);
    }
  };
  // 1 MiB is far more than the wrapped 4095 and far less than the true need, so a RETR would show
  // that the sum had wrapped.
  c.delivery.freeBytes = 1 << 20;
  c.Run();
  ASSERT_FALSE(c.failure);
  EXPECT_EQ(c.script.Count("RETR"), 0u);
}

TEST(POPCollectingTest, ALostConnectionOrARefusedCommandEndsTheTransfer) {
  Collecting lost;
  lost.script.mailbox = {{Mail(1), "u1"}};
  auto answer = lost.script.wire.onLine;
  // The reply to RETR starts well but has no closing dot line, and nothing follows, so the stream
  // ends without being terminated.
  lost.script.wire.onLine = [&lost, answer](const std::string& line) {
    if (line.rfind("RETR", 0) == 0) {
      lost.script.wire.Send("+OK\r\nFrom: x\r\n");  // and the server is gone
    } else {
      answer(line);
    }
  };
  lost.Run();
  ASSERT_TRUE(lost.failure);
  EXPECT_EQ(lost.failure->kind, FailureKind::kTransferAborted);
  EXPECT_EQ(lost.display.errors.back(),
            "There is a problem commmunicating with the POP server. Please try reconnecting.");
  // Delivery waits for the whole message; the header line that did arrive is dropped with the
  // rest.
  EXPECT_TRUE(lost.delivery.delivered.empty()) << "a cut message is not delivered";

  Collecting refused;
  refused.script.mailbox = {{Mail(1), "u1"}};
  auto other = refused.script.wire.onLine;
  // Log-in is passed on and succeeds, so the refusal meets the ticket in the middle of a session.
  refused.script.wire.onLine = [&refused, other](const std::string& line) {
    if (line == "STAT") {
      refused.script.wire.Send("-ERR busy\r\n");
    } else {
      other(line);
    }
  };
  refused.Run();
  ASSERT_TRUE(refused.failure);
  // The kind differs from that of a refused log-in or a lost connection, which are both
  // kTransferAborted, so callers can tell a refused command apart.
  EXPECT_EQ(refused.failure->kind, FailureKind::kStreamError);
}

}  // namespace
