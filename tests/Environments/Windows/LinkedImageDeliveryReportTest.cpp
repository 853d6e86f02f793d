// Delivery reports on the linked image: tracking a message gives every
// recipient its delivery choices reach one queued status; later statuses
// replace a correspondent's in place unless older, with the count of
// non-deliveries kept right; the summary line, the row's cells, deleting
// the current recipient and the order of statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/Mail/DeliveryReport.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/Time.h"
#include "Corvane/Darezevor/DeliveryChoice.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// Feeds delivery statuses to a report card, by tracking a message or by direct updates, and checks
// the list, the summary and the row texts it answers. The fixture makes a new transient report for
// each test and swaps the native routine that invalidates the name bar for one that only adds to
// this counter. The counter stands at namespace scope because the replacement is a lambda without
// captures, registered as a plain routine. Most checks go through Send, which answers the raw
// word, or Ask, which reads that word as a reference.
uint32_t gNameBarInvalidations = 0;

class LinkedImageDeliveryReportTest : public ::testing::Test {
 protected:
  LinkedImageDeliveryReportTest() {
    PowerOnSimulatedDevice();
    // The routine is found by name; at() throws if the table has no such name, so the fixture
    // cannot go on with a wrong entry.
    invalidate_ = NativeCodeTable::RoutineNames().at("NameBar_InvalidateNameBar");
    saved_ = NativeCodeTable::Routine(invalidate_);
    // The entry is cleared before the replacement goes in, and the destructor takes the same two
    // steps to put the saved routine back.
    NativeCodeTable::RegisterSystemRoutine(invalidate_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(invalidate_, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gNameBarInvalidations;
      return 0;
    });
    // The counter outlives the fixture, so it starts again from zero for each test.
    gNameBarInvalidations = 0;
    report_ = Object_NewTransient(kDeliveryReportCardClass, 0);
  }
  ~LinkedImageDeliveryReportTest() override {
    NativeCodeTable::RegisterSystemRoutine(invalidate_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(invalidate_, saved_);
    PowerOffSimulatedDevice();
  }

  static ArgumentWord Send(RAMReference receiver, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(receiver.Value(), operation, arguments);
  }
  // Only for operations that answer an object. The word is cut to 32 bits and wrapped, so numbers
  // go through Send, and truth values are masked with 0xFF there.
  static RAMReference Ask(RAMReference receiver, OperationNumber operation,
                          const ArgumentWords& arguments = kNoArguments) {
    return RAMReference(uint32_t(Send(receiver, operation, arguments)));
  }
  static RAMReference Words(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  // A nil text becomes a visible "(nil)", so a missing answer fails a comparison with a readable
  // message.
  static std::u16string Characters(RAMReference text) { return text.IsNil() ? u"(nil)" : TextCharacters(text); }
  static RAMReference Person(const std::u16string& name) {
    const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
    Send(contact, kSetNameOperation, Arguments(Words(name).Value()));
    return contact;
  }
  static RAMReference ChoiceFor(RAMReference contact) {
    const RAMReference choice = Object_NewTransient(kDeliveryChoiceClass, 0);
    Send(choice, operation_SetRecipient, Arguments(contact.Value()));
    return choice;
  }
  // A recipient of the kind with the choice (or list of choices) given.
  static void Put(RAMReference message, uint32_t kind, RAMReference contact, RAMReference choice) {
    const RAMReference list = Message_MailList(message, kind);
    const RAMReference simple = Ask(contact, operation_MakeSimpleContactNear, Arguments(list.Value()));
    Message_InsertRecipient(message, kind, list_support::CountOf(list) + 1, simple, choice);
  }

  RAMReference Statuses() const { return Ask(report_, operation_ReportStatus); }
  uint32_t Count() const { return list_support::CountOf(Statuses()); }
  RAMReference StatusAt(uint32_t n) const { return list_support::AtOf(Statuses(), n); }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (uint32_t n = 1; n <= Count(); ++n)
      names.push_back(Characters(Ask(Ask(StatusAt(n), operation_Recipient), operation_Name)));
    return names;
  }
  // Answers the status the report holds for this person after the call: a new one, or the old one
  // if the update was ignored. Zero days passes nil as the time.
  RAMReference Update(RAMReference who, int32_t days, const std::u16string& reason, bool failed) {
    const RAMReference time = days == 0 ? nilObject : NewTimeNear(report_, days, 0);
    return Ask(report_, operation_UpdateReportStatus,
               Arguments(who.Value(), time.Value(), Words(reason).Value(), nilObject.Value(), failed ? 1u : 0u));
  }
  bool Flag(OperationNumber operation) const { return (Send(report_, operation) & 0xFF) != 0; }

  // Members are built before the constructor's body runs and destroyed after the destructor's
  // body, so the world is there for both powering on and powering off.
  CodeWord invalidate_{};
  NativeRoutine saved_ = nullptr;
  RAMReference report_;
  SimulatorWorld world_;
};

// Two To recipients, one of them named again as a copy, one copy and a
// group of two members (its choices nested): a queued line each, once.
TEST_F(LinkedImageDeliveryReportTest, TrackingGivesEveryRecipientOneQueuedLine) {
  const RAMReference message = Object_NewTransient(kPersonalMessageClass, 0);
  const RAMReference ann = Person(u"Ann"), bob = Person(u"Bob"), cy = Person(u"Cy");
  const RAMReference di = Person(u"Di"), ed = Person(u"Ed");
  Put(message, kToList, ann, ChoiceFor(ann));
  Put(message, kToList, bob, ChoiceFor(bob));
  Put(message, kCopyList, cy, ChoiceFor(cy));
  // The contact on the list is a new person, but the choice still names Ann. No line for "Ann
  // again" is expected, so duplicates are judged by the choice's recipient.
  Put(message, kCopyList, Person(u"Ann again"), ChoiceFor(ann));
  const RAMReference members = ObjectList_NewList();
  Send(members, operation_AddLast, Arguments(ChoiceFor(di).Value()));
  Send(members, operation_AddLast, Arguments(ChoiceFor(ed).Value()));
  // The group's choice is a list, and its members Di and Ed get the lines; "Team" gets none.
  Put(message, kBlindCopyList, Person(u"Team"), members);

  DeliveryReport_TrackMessage(report_, message);
  // The lines follow the To list, then the copies, then the blind copies, and within each the
  // order of insertion.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cy", u"Di", u"Ed"}));
  for (uint32_t n = 1; n <= Count(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(IsTextIdentical(Ask(StatusAt(n), operation_DeliveryReason), iDRQueuedText));
    EXPECT_EQ(Send(StatusAt(n), operation_Index), n);
    EXPECT_EQ(Send(StatusAt(n), operation_HasNondelivery) & 0xFF, 0u);
  }
  // When all recipients share one reason, the summary is a fixed lead-in followed by that reason,
  // without counts.
  EXPECT_EQ(DeliveryReport_StatusSummary(report_), TextCharacters(iAllSameStatusText) + TextCharacters(iDRQueuedText));
  // Tracking again adds nobody.
  DeliveryReport_TrackMessage(report_, message);
  EXPECT_EQ(Count(), 5u);
}

TEST_F(LinkedImageDeliveryReportTest, AStatusIsReplacedInPlaceUnlessOlderAndFailuresAreCountedOnce) {
  const RAMReference ann = Person(u"Ann"), bob = Person(u"Bob");
  const RAMReference first = Update(ann, 100, u"Queued", false);
  EXPECT_TRUE(DeliveryReport_SingleLine(report_));
  EXPECT_FALSE(Flag(operation_CanExpandCollapse)) << "one recipient: a single line";
  Update(bob, 100, u"Queued", false);
  EXPECT_FALSE(DeliveryReport_SingleLine(report_));
  EXPECT_TRUE(Flag(operation_CanExpandCollapse)) << "a second recipient makes it expandable at once";

  // The steps build on one another, so their order matters. Ann starts at day 100: day 99 is
  // ignored, day 101 fails and raises the count to 1, day 102 fails again and leaves it at 1, and
  // day 103 brings it back to 0. An equal time still replaces.
  struct Step {
    const char* name;
    int32_t days;
    const char16_t* reason;
    bool failed, replaced;
    uint32_t failures;
  } steps[] = {
      {"older: ignored", 99, u"Lost", true, false, 0},
      {"newer failure", 101, u"No such mailbox", true, true, 1},
      {"newer failure again", 102, u"Mailbox full", true, true, 1},
      {"delivered after failing", 103, u"Delivered", false, true, 0},
      {"same time", 103, u"Read", false, true, 0},
  };
  // Follows the status now in Ann's place, so that each step can tell whether it was replaced.
  RAMReference kept = first;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const RAMReference got = Update(ann, s.days, s.reason, s.failed);
    EXPECT_EQ(got == kept, !s.replaced);
    if (s.replaced) {
      EXPECT_FALSE(Object_HasObject(kept.Value())) << "the old status is gone";
    }
    kept = got;
    EXPECT_EQ(StatusAt(1), got) << "in the first recipient's place";
    EXPECT_EQ(Send(got, operation_Index), 1u);
    // An ignored step is expected to leave "Queued", which holds only because it comes before any
    // replacement. An ignored step added later would need the reason of the step before it.
    EXPECT_EQ(Characters(Ask(got, operation_DeliveryReason)), s.replaced ? s.reason : u"Queued");
    EXPECT_EQ(DeliveryReport_NumNondeliveries(report_), s.failures);
    EXPECT_EQ(Flag(operation_HasNondelivery), s.failures > 0);
  }
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
}

TEST_F(LinkedImageDeliveryReportTest, TheSummaryCountsUpToThreeReasonsOrTheFailures) {
  // Reasons are listed in the order they first appear. In the second case D is the fourth and is
  // left out, yet the later A still counts, giving "2 A, 1 B, 1 C". Once any status has failed,
  // the summary gives only the number of failures.
  struct Case {
    const char* name;
    std::vector<std::pair<const char16_t*, bool>> statuses;
    std::u16string summary;
  } cases[] = {
      {"two share a reason", {{u"Sent", false}, {u"Queued", false}, {u"Sent", false}}, u"2 Sent, 1 Queued"},
      {"a fourth reason is not counted",
       {{u"A", false}, {u"B", false}, {u"C", false}, {u"D", false}, {u"A", false}},
       u"2 A, 1 B, 1 C"},
      {"one failure", {{u"Sent", false}, {u"Bounced", true}}, u"1" + TextCharacters(iNondeliveryText)},
      {"two failures", {{u"Bounced", true}, {u"Bounced", true}, {u"Sent", false}},
       u"2" + TextCharacters(iNondeliveriesText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    report_ = Object_NewTransient(kDeliveryReportCardClass, 0);
    // Each status needs a person of its own, since a second update for the same person would
    // replace the first instead of adding a line.
    char16_t name = u'A';
    for (const auto& [reason, failed] : c.statuses) Update(Person(std::u16string(1, name++)), 10, reason, failed);
    EXPECT_EQ(DeliveryReport_StatusSummary(report_), c.summary);
    // The row's first line: the count of recipients, and the summary while
    // collapsed.
    uint32_t kind = 0;
    // The expected count is built from a single digit, so a case with ten or more statuses would
    // compare against "?" and fail.
    EXPECT_EQ(Characters(Ask(report_, operation_InfoAt,
                             Arguments(1u, operation_CardReceiverName.Value(), HostWord(&kind)))),
              std::to_string(c.statuses.size()).size() == 1
                  ? std::u16string(1, char16_t(u'0' + c.statuses.size())) + TextCharacters(iRecipientsText)
                  : u"?");
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(Characters(Ask(report_, operation_InfoAt,
                             Arguments(1u, operation_CardContentDescription.Value(), HostWord(&kind)))),
              c.summary);
    EXPECT_EQ(Characters(Ask(report_, operation_InfoAt,
                             Arguments(2u, operation_CardReceiverName.Value(), HostWord(&kind)))),
              u"A");
    EXPECT_EQ(DeliveryReport_Lines(report_), 1u);
    EXPECT_EQ(Send(report_, operation_ExpandOrCollapse) & 0xFF, 1u);
    // Expanded, the report has its heading and one line for each status: three statuses make four
    // lines. The heading then drops its summary, as the nil answer below shows.
    EXPECT_EQ(DeliveryReport_Lines(report_), c.statuses.size() + 1);
    EXPECT_TRUE(Ask(report_, operation_InfoAt,
                    Arguments(1u, operation_CardContentDescription.Value(), HostWord(&kind)))
                    .IsNil());
  }
}

TEST_F(LinkedImageDeliveryReportTest, DeletingTheCurrentOfTwoLeavesASingleLineReport) {
  const RAMReference ann = Person(u"Ann"), bob = Person(u"Bob");
  Update(ann, 10, u"Sent", false);
  Update(bob, 10, u"Bounced", true);
  Send(report_, operation_SetCurrentIndexFromRecipient, Arguments(bob.Value()));
  EXPECT_EQ(Send(report_, operation_CurrentIndex), 2u);
  Send(report_, operation_DeleteCurrentRecipient);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann"}));
  EXPECT_TRUE(DeliveryReport_SingleLine(report_));
  // The count covers the whole test, so the two updates and the selection may not invalidate the
  // name bar either.
  EXPECT_EQ(gNameBarInvalidations, 1u);
  // Bob was at 2, and one status is left, so the index has to come down to 1.
  EXPECT_EQ(Send(report_, operation_CurrentIndex), 1u) << "kept within the statuses";
  EXPECT_EQ(DeliveryReport_NumNondeliveries(report_), 0u) << "the failure went with its line";
  // A single recipient's row answers every line as the recipient's.
  uint32_t kind = 0;
  EXPECT_EQ(Characters(Ask(report_, operation_InfoAt, Arguments(1u, operation_CardReceiverName.Value(), HostWord(&kind)))),
            u"Ann");
}

TEST_F(LinkedImageDeliveryReportTest, StatusesOrderByIndexWithFailuresFirstByDescription) {
  const RAMReference a = Update(Person(u"Zed"), 10, u"Sent", false);
  const RAMReference b = Update(Person(u"Amy"), 10, u"Bounced", true);
  // Zed is a, with index 1, and Amy is b, with index 2 and a failure. Key 0 compares the indexes,
  // so a comes first; by description b's failure puts it ahead; by name Amy precedes Zed, so a
  // against b gives 1.
  struct Case {
    RAMReference self, other;
    uint32_t key;
    int32_t order;
  } cases[] = {
      {a, b, 0, -1},
      {b, a, 0, 1},
      {a, a, 0, -1},  // equal indexes: no strict order
      {a, b, operation_CardContentDescription.Value(), 1},
      {b, a, operation_CardContentDescription.Value(), -1},
      {a, b, operation_CardReceiverName.Value(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The answer is a signed order in an unsigned word, and the cast to 32 bits brings back the
    // -1.
    EXPECT_EQ(int32_t(Send(c.self, operation_CompareStatus, Arguments(c.other.Value(), c.key))), c.order);
  }
}

}  // namespace
