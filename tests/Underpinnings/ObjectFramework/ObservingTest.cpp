/*
 * Exercises the table that pairs observers with observed objects, and the notices sent when an
 * observed object changes or is destroyed. A test enters pairs through Observe, writes a field
 * through Change, and calls Deliver to send what was recorded. The observer class sends its
 * notices to RecordNotice, which appends them to the vector heard, so comparing whole vectors
 * checks order as well as content. RecordNotice then runs onNotice, which lets a test alter the
 * table while a delivery is under way. Both globals outlive a test, so the fixture resets them.
 */
#include "Underpinnings/ObjectFramework/Observing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "OwnershipWorld.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

namespace {

using namespace ownership_world;

constexpr ClassNumber kObserverClass{711};
constexpr ClassNumber kOtherClass{712};
constexpr CodeWord kRecordNoticeCode = SystemCode(6640);

// One notice as received. Objects are kept as plain numbers, so a record can still be compared
// after the object it names was destroyed. In these tests the flag is true for a destruction and
// false for a change.
struct Heard {
  uint32_t observer;
  uint32_t observed;
  bool flag;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;
std::function<void(RAMReference observer, RAMReference observed)> onNotice;

// Only the low byte of the second word decides the flag: 0x100 would be recorded as false, 0x101
// as true. The record is pushed before onNotice runs, so it stands even when the hook changes the
// table.
ArgumentWord RecordNotice(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  heard.push_back({uint32_t(self), uint32_t(a.words[0]), (a.words[1] & 0xFF) != 0});
  if (onNotice) onNotice(RAMReference(uint32_t(self)), RAMReference(uint32_t(a.words[0])));
  return 0;
}

class ObservingTest : public ::testing::Test {
 protected:
  ObservingTest() {
    heard.clear();
    onNotice = nullptr;
    NativeCodeTable::RegisterSystemRoutine(kRecordNoticeCode, &RecordNotice);
    w.world.classes.DefineClass(kObserverClass,
                                {.precedence = {1}, .operations = {NativeEntry(0x140, kRecordNoticeCode)}});
    w.world.SetFixedWords(kObserverClass, 1);
    InstallObservingLists();
  }
  // The body runs before the member w is destroyed, so the lists are reset while their world still
  // exists.
  ~ObservingTest() override {
    onNotice = nullptr;
    ResetObservingLists();
  }

  RAMReference NewObserver() { return w.world.AddObject(transientCluster, 4, kObserverClass); }
  // Starting and stopping use the same operation, with start passed as 1 or 0. The class number is
  // part of an entry's identity, so stopping needs the same k that starting used.
  static void Observe(RAMReference observer, RAMReference observed, bool start, ClassNumber k = kObserverClass) {
    ObjectMethod(observer.Value(), kObserveOperation, Arguments(k.Value(), observed.Value(), uint32_t(start)));
  }
  static void Change(RAMReference object, uint32_t value) { WriteWordField(object, kValue, value); }
  static void Deliver() { Intrinsic(kSendAllNoticesIntrinsic); }
  static uint32_t Entries() { return list_support::CountOf(observerList); }
  // Reads the bit from the block's header instead of asking Object_IsObserved, so the two can be
  // checked against each other.
  static bool FlagOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()).Observed(); }

  OwnershipWorld w;
};

TEST_F(ObservingTest, EntriesFollowTheClassNumbersAndTheFlagFollowsTheLastEntry) {
  RAMReference observer = NewObserver();
  RAMReference node = w.Node(1);
  struct Step {
    ClassNumber k;
    bool start;
    uint32_t entries;
    bool observed;
  };
  const Step steps[] = {
      {kObserverClass, true, 1, true},  {kObserverClass, true, 1, true},  // the same entry twice: one
      {kOtherClass, true, 2, true},     {kObserverClass, false, 1, true},  // the other class keeps it
      {kObserverClass, false, 1, true},                                    // no such entry: nothing
      {kOtherClass, false, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.k.Value() << " " << s.start);
    Observe(observer, node, s.start, s.k);
    EXPECT_EQ(Entries(), s.entries);
    EXPECT_EQ(Object_IsObserved(node), s.observed);
    EXPECT_EQ(FlagOf(node), s.observed);
    // The write hitch sits in the locator, apart from the header flag, so it is checked on its own
    // at each step.
    EXPECT_EQ(Locator::Of(node).WriteHitch(), s.observed);
    EXPECT_EQ(InObservedList(node), s.entries != 0);
  }
  Observe(observer, nilObject, true);  // nil: nothing
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(ObservingTest, ChangesAreDeliveredOncePerObserverInOneBatch) {
  RAMReference a = NewObserver(), b = NewObserver();
  RAMReference node = w.Node(1), quiet = w.Node(2);
  Observe(a, node, true);
  Observe(b, node, true);
  Observe(b, quiet, true);
  // Three writes that each change the value leave one pending notice per observer, not three.
  for (uint32_t v : {10u, 11u, 12u}) Change(node, v);
  Change(node, 12);  // the same value: no change
  EXPECT_TRUE(heard.empty());  // nothing before the delivery
  Deliver();
  EXPECT_EQ(heard, (std::vector<Heard>{{a.Value(), node.Value(), false}, {b.Value(), node.Value(), false}}));
  heard.clear();
  Deliver();
  EXPECT_TRUE(heard.empty());
  Change(w.Node(3), 5);  // unobserved
  Deliver();
  EXPECT_TRUE(heard.empty());
}

TEST_F(ObservingTest, AChangeMadeDuringDeliveryWaitsForTheNextOne) {
  RAMReference a = NewObserver(), b = NewObserver();
  RAMReference first = w.Node(1), second = w.Node(2);
  Observe(a, first, true);
  Observe(b, second, true);
  // The hook runs inside Deliver, right after a's notice is recorded. The entry of b comes later
  // in the table, yet the new change to second must not join the batch already going out.
  onNotice = [&](RAMReference observer, RAMReference) {
    if (observer == a) Change(second, 7);
  };
  Change(first, 5);
  Deliver();
  EXPECT_EQ(heard, (std::vector<Heard>{{a.Value(), first.Value(), false}}));
  heard.clear();
  Deliver();
  EXPECT_EQ(heard, (std::vector<Heard>{{b.Value(), second.Value(), false}}));
}

TEST_F(ObservingTest, AnObserverThatStopsDuringDeliveryHearsNoMore) {
  RAMReference a = NewObserver(), b = NewObserver();
  RAMReference node = w.Node(1);
  Observe(a, node, true);
  Observe(b, node, true);
  // The entry of a was made first, so its notice comes first and the hook removes b's entry before
  // b's turn. That leaves one entry of two.
  onNotice = [&](RAMReference observer, RAMReference observed) {
    if (observer == a) Observe(b, observed, false);
  };
  Change(node, 5);
  Deliver();
  EXPECT_EQ(heard, (std::vector<Heard>{{a.Value(), node.Value(), false}}));
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ObservingTest, AnObservedIndexicalNoticesItsTargetsChange) {
  RAMReference observer = NewObserver();
  RAMReference node = w.Node(1);
  RAMReference indexical = w.world.classes.World().NewIndexical(node);
  Observe(observer, indexical, true);
  EXPECT_TRUE(FlagOf(node));
  Change(node, 9);
  Deliver();
  // The flag sits on the target's header, but the notice names the indexical, since that is what
  // the observer asked to watch.
  EXPECT_EQ(heard, (std::vector<Heard>{{observer.Value(), indexical.Value(), false}}));
}

TEST_F(ObservingTest, DestroyingAnObservedObjectNotifiesOnceAndLeavesNoEntry) {
  RAMReference a = NewObserver(), b = NewObserver();
  RAMReference node = w.Node(1), other = w.Node(2);
  Observe(a, node, true);
  Observe(b, node, true);
  Observe(b, other, true);
  Change(node, 4);  // pending when it goes
  Intrinsic(kDestroyIntrinsic, node.Value());
  // Destroying sends its notices at once, without Deliver. The pending change yields no notice of
  // its own, neither here nor in the delivery below.
  EXPECT_EQ(heard, (std::vector<Heard>{{a.Value(), node.Value(), true}, {b.Value(), node.Value(), true}}));
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(list_support::AtOf(observedList, 1), other);
  heard.clear();
  Deliver();
  EXPECT_TRUE(heard.empty());
  // A destroyed observer loses its entries too.
  Intrinsic(kDestroyIntrinsic, b.Value());
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(ObservingTest, NoDeliveryWhileOutOfMemory) {
  // Delivery consults the memory flags of the system object, so this test needs one with room for
  // its fields.
  iSystem = w.world.AddObject(transientCluster, 4 * SystemFields::fieldWords, ClassNumber(1));
  RAMReference observer = NewObserver();
  RAMReference node = w.Node(1);
  Observe(observer, node, true);
  Change(node, 2);
  System_SetWord(iSystem, SystemFields::memoryFlagsOffset, SystemFields::kOutOfMemoryMask);
  Deliver();
  EXPECT_TRUE(heard.empty());
  System_SetWord(iSystem, SystemFields::memoryFlagsOffset, 0);
  Deliver();  // still recorded
  EXPECT_EQ(heard, (std::vector<Heard>{{observer.Value(), node.Value(), false}}));
}

TEST_F(ObservingTest, CleaningDropsEntriesWhoseObserverOrObservedIsGone) {
  RAMReference a = NewObserver(), b = NewObserver();
  RAMReference kept = w.Node(1), gone = w.Node(2);
  RAMReference indexical = w.world.classes.World().NewIndexical(nilObject);
  Observe(a, kept, true);
  Observe(b, kept, true);
  Observe(a, gone, true);
  Observe(a, indexical, true);  // an indexical with no target stays
  // Taken away behind the table's back, without SayGoodbye.
  for (RAMReference object : {b, gone}) ObjectMethod(transientCluster.Value(), kRemoveObjectOperation, Arguments(object.Value()));
  // Of the four entries, the second has lost its observer and the third its observed object. The
  // first and the fourth move together to positions 1 and 2.
  Intrinsic(kNotifyCleaningIntrinsic);
  ASSERT_EQ(Entries(), 2u);
  EXPECT_EQ(list_support::AtOf(observedList, 1), kept);
  EXPECT_EQ(list_support::AtOf(observedList, 2), indexical);
  // Positions count from 1, so this takes out the entry for kept and leaves the one for the
  // indexical.
  Intrinsic(kRemoveObservingEntryAtIntrinsic, 1);
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(list_support::AtOf(observerList, 1), a);
}

TEST_F(ObservingTest, RestartingNotifiesEveryObserverOfEveryEntry) {
  RAMReference a = NewObserver(), b = NewObserver();
  RAMReference first = w.Node(1), second = w.Node(2);
  Observe(a, first, true);
  Observe(b, second, true);
  Change(first, 3);
  // The flags are lost, as in a boot that built the objects again.
  CommonHeader::OfData(Locator::Of(first).BlockPointer()).SetObserved(false);
  // Changing the header flag does not by itself move the write hitch, so the locator is brought in
  // line to make the loss complete.
  Locator::Of(first).SynchronizeWriteHitch();
  RestartObserving();
  EXPECT_TRUE(FlagOf(first));
  // The observer b is notified although second never changed: a restart treats each entry as
  // changed.
  EXPECT_EQ(heard, (std::vector<Heard>{{a.Value(), first.Value(), false}, {b.Value(), second.Value(), false}}));
  heard.clear();
  Deliver();  // what was pending went with the full delivery
  EXPECT_TRUE(heard.empty());
}

}  // namespace
