// The service handing a connection from one ticket to the next, and its
// installation.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Applications/InternetMail/InternetMailService.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "POPScript.h"

namespace {

using namespace internet_mail;
using internet_mail_test::POPScript;
using internet_mail_test::RecordingDisplay;
using internet_mail_test::ScriptedServices;
using internet_mail_test::ScriptedWire;

// Accepts a collection and throws its result away, so that a POP ticket can run to its end and the
// tests look just at the wires. The free space it reports, 1 << 20 or 1,048,576 bytes, is far
// above the size of the one short message in the mailbox.
struct NoDelivery : MailboxDelivery {
  uint64_t TotalFreeBytes() override { return 1 << 20; }
  void DeliverMessage(const std::string&) override {}
  void CommitInBox() override {}
  void PostNoNewMessages() override {}
  void PostDoneCollecting() override {}
};

// A POP server and an SMTP server of one provider.
struct Provider {
  POPScript pop;
  ScriptedWire smtp;
  // Built from the POP wire, and members are constructed in the order they are declared, so pop
  // has to stay above services.
  ScriptedServices services{pop.wire};
  RecordingDisplay display;
  NoDelivery delivery;
  Provider() {
    pop.mailbox = {{"Subject: a\r\n\r\nx\r\n", "u1"}};
    // The second wire in line: the first connection talks to the POP script and the next one to
    // the SMTP script.
    services.wires.push_back(&smtp);
    // An SMTP server speaks first, so its greeting is queued before anything connects.
    smtp.Send("220 ready\r\n");
    // The lambda captures this, so a copied or moved Provider would still answer on the wire of
    // the one it came from. Keep a Provider where it was built.
    smtp.onLine = [this](const std::string& line) { smtp.Send(line == "DATA" ? "354 go\r\n" : "250 ok\r\n"); };
  }
  // Both kinds of POP ticket get the same host, port and account; they differ just in the summary
  // flag, which is what lets one take over the other's connection.
  std::unique_ptr<POPTransferTicket> Pop(bool report) {
    auto t = std::make_unique<POPTransferTicket>(display, "Provider", "pop.test", 110, "ann", "secret", delivery);
    t->SetOnlyUpdateSummary(report);
    return t;
  }
  std::unique_ptr<SMTPTransferTicket> Smtp() {
    return std::make_unique<SMTPTransferTicket>(display, "Provider", "smtp.test", 25, "ann@provider.test");
  }
};

TEST(InternetMailServiceTest, ACollectionAfterAReportOfTheSameServiceUsesItsConnectionAndLogIn) {
  Provider p;
  InternetMailService service(false);
  SummaryList summary;
  auto report = p.Pop(true);
  report->InitiateConnection(p.services);
  report->ProcessTransfer(summary);
  auto collect = p.Pop(false);
  ASSERT_TRUE(InternetMailService::SameConnection(*collect, *report));
  service.TransferAnother(*collect, *report, p.services);
  collect->ProcessTransfer(summary);
  // The ticket that took the connection over is the one that ends it. The report is not
  // disconnected, so a single QUIT and a link use of 0 show that nothing was left with it.
  collect->DisconnectForTicket();
  EXPECT_EQ(p.services.connects, 1);
  EXPECT_EQ(p.pop.Count("USER"), 1u);
  // The report reads headings and retrieves nothing, so the one RETR belongs to the collection.
  EXPECT_EQ(p.pop.Count("RETR"), 1u);
  EXPECT_EQ(p.pop.Count("QUIT"), 1u);
  EXPECT_EQ(p.services.linkUses, 0);
}

TEST(InternetMailServiceTest, AnotherServerOfTheProviderKeepsTheLinkWithANewConnection) {
  for (bool hostTCP : {false, true}) {
    SCOPED_TRACE(hostTCP ? "host TCP" : "the system's TCP");
    Provider p;
    InternetMailService service(hostTCP);
    SummaryList summary;
    auto pop = p.Pop(false);
    pop->InitiateConnection(p.services);
    pop->ProcessTransfer(summary);
    auto smtp = p.Smtp();
    service.TransferAnother(*smtp, *pop, p.services);
    EXPECT_EQ(p.pop.Count("QUIT"), 1u) << "the POP connection was closed";
    SMTPMessage message;
    message.to = {{"Bo", "bo@b.test"}};
    smtp->ProcessTransfer(message);
    smtp->DisconnectForTicket();
    EXPECT_EQ(p.services.acquires, 1) << "one data link for both";
    EXPECT_EQ(p.services.connects, 2);
    EXPECT_EQ(p.smtp.lines.front(), "HELO smtp.test") << "a new log-in";
    EXPECT_EQ(p.services.linkUses, 0);
    // With the system's TCP the link's use count is adjusted twice around the old disconnect, and
    // the two cancel, as linkUses ends at 0. Over host TCP it is not touched.
    EXPECT_EQ(p.services.adjustments, hostTCP ? 0 : 2);
  }
}

TEST(InternetMailServiceTest, TheUseCountStaysBalancedWhenTheOldDisconnectFails) {
  Provider p;
  InternetMailService service(false);
  SummaryList summary;
  auto pop = p.Pop(false);
  pop->InitiateConnection(p.services);
  pop->ProcessTransfer(summary);
  // Taken once the POP ticket is connected, so it includes the use that ticket holds; the failed
  // hand-over must come back to this number and not to 0.
  const int before = p.services.linkUses;
  p.services.onDisconnect = [] { throw std::runtime_error("the link went down"); };
  auto smtp = p.Smtp();
  EXPECT_THROW(service.TransferAnother(*smtp, *pop, p.services), std::runtime_error);
  EXPECT_EQ(p.services.linkUses, before);
  // The second adjustment has to happen although the disconnect threw between the two.
  EXPECT_EQ(p.services.adjustments, 2);
}

TEST(InternetMailServiceTest, WithoutMailStatisticsOnlyThePackagesFourEncodersGoAndOnlyOnce) {
  const std::array<std::string, 4> mine = {"a", "b", "c", "d"};
  std::vector<std::string> encoders = {"text", "a", "b", "c", "d", "later"};
  EXPECT_FALSE(InternetMailService::InstallSelf(false, encoders, mine));
  EXPECT_EQ(encoders, (std::vector<std::string>{"text", "later"}));
  // The list is now {"text", "later"}. Removing four entries by place instead of by name would
  // empty it here.
  EXPECT_FALSE(InternetMailService::InstallSelf(false, encoders, mine));
  EXPECT_EQ(encoders, (std::vector<std::string>{"text", "later"})) << "a second call drops nothing";
  std::vector<std::string> kept = {"text", "a"};
  EXPECT_TRUE(InternetMailService::InstallSelf(true, kept, mine));
  EXPECT_EQ(kept.size(), 2u);
}

}  // namespace
