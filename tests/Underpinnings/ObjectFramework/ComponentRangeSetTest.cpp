/*
 * Adds, removes, tests, merges and reserves runs of components in a ComponentRangeSet, then reads
 * the contents back as inclusive runs. Recorder's functions collect what a walk hands out and can
 * stop it early, and Members wraps such a walk so that a kind's whole contents compare in one
 * line. Locators are given as references, 8 apart, and are walked grouped by the low three bits of
 * the reference. The log is cleared before each test, because refusals and cuts are recognised by
 * the text they leave there in a simulator build. FreshRangeTest adds a world with system
 * exceptions, which failing reservations need.
 */
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

// A run handed to a walk function, with the kind when it was told one.
struct Piece {
  uint32_t begin;
  uint32_t end;
  // Stays 0 for runs recorded by Record, which is told no kind, so expected runs can leave it out.
  uint8_t kind = 0;
  friend bool operator==(const Piece&, const Piece&) = default;
};

struct Recorder {
  std::vector<Piece> runs;
  size_t stopAfter = SIZE_MAX;  // answer 0 (stop) once this many runs are recorded

  // The run is stored before the count is tested, so the run that stops a walk is among those
  // recorded.
  static uint8_t Record(uint32_t begin, uint32_t end, void* parameters) {
    auto* self = static_cast<Recorder*>(parameters);
    self->runs.push_back({begin, end});
    return self->runs.size() < self->stopAfter;
  }
  static uint8_t RecordKind(DynamicInterchangeKind kind, uint32_t begin, uint32_t end, void* parameters) {
    auto* self = static_cast<Recorder*>(parameters);
    // The kind comes first in the call but last in Piece, which lets plain runs be written as
    // {begin, end}.
    self->runs.push_back({begin, end, kind});
    return self->runs.size() < self->stopAfter;
  }
};

// Gaps are ignored through the null function. The walk's own answer is dropped, so an unknown kind
// would look the same as an empty one: no runs.
std::vector<Piece> Members(const ComponentRangeSet& set, DynamicInterchangeKind kind) {
  Recorder members;
  set.EachRange(kind, &Recorder::Record, &members, nullptr, nullptr);
  return members.runs;
}

class ComponentRangeSetTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDebugLog(); }
  // The test framework builds a new fixture for each test, so every test starts with an empty set.
  ComponentRangeSet set;
};

TEST_F(ComponentRangeSetTest, EachKindHasItsOwnMembers) {
  EXPECT_TRUE(set.empty());
  // AddRange answers whether part of the run was already a member. 10 to 14 are new, so it is
  // false.
  EXPECT_FALSE(set.AddRange(dkClass, 10, 5));
  EXPECT_FALSE(set.AddRange(dkClass, 0, 0));  // a count of 0 adds nothing
  EXPECT_FALSE(set.empty());
  // 14 to 16 meets the members at 14, and one is enough. 15 to 17 meets none.
  EXPECT_TRUE(set.TestRange(dkClass, 14, 3));
  EXPECT_FALSE(set.TestRange(dkClass, 15, 3));
  for (DynamicInterchangeKind other : {dkLocator, dkOperation, dkClassOperation, dkIntrinsic})
    EXPECT_FALSE(set.TestRange(other, 10, 5)) << int(other);
  // 12 to 21 overlaps 12 to 14, so the answer is true, and the two runs become one, 10 to 21.
  EXPECT_TRUE(set.AddRange(dkClass, 12, 10));  // overlaps
  EXPECT_EQ(Members(set, dkClass), (std::vector<Piece>{{10, 21}}));
  // Taking out 11 and 12 from the middle leaves two runs, 10 alone and 13 to 21.
  set.RemoveRange(dkClass, 11, 2);
  EXPECT_EQ(Members(set, dkClass), (std::vector<Piece>{{10, 10}, {13, 21}}));
  // The range 10 to 21 includes 11 and 12, which are already gone. Removing absent members does no
  // harm, and empty() is true again.
  set.RemoveRange(dkClass, 10, 12);
  EXPECT_TRUE(set.empty());
}

TEST_F(ComponentRangeSetTest, ARunOfLocatorsIsOneRangeOfReferences) {
  EXPECT_FALSE(set.AddRange(dkLocator, 0x1004, 3));
  // The run ended at 0x1014, so 0x101C touches it without overlapping. The answer is false, since
  // nothing in the new range was a member, yet the runs join.
  EXPECT_FALSE(set.AddRange(dkLocator, 0x101C, 1));  // the next locator joins the run
  EXPECT_EQ(Members(set, dkLocator), (std::vector<Piece>{{0x1004, 0x101C}}));
  EXPECT_TRUE(set.TestRange(dkLocator, 0x1014, 1));
  EXPECT_FALSE(set.TestRange(dkLocator, 0x1024, 1));
  // Numbers that share the key of no locator are not members.
  EXPECT_FALSE(set.TestRange(dkClass, 0x1004, 1));
  // 0x1001 lies numerically before the run but ends in 1, not 4, so it is a reference of another
  // form.
  EXPECT_FALSE(set.TestRange(dkLocator, 0x1001, 1));
}

TEST_F(ComponentRangeSetTest, AddressRangesCoverTheLocatorsTheyMeet) {
  // address, size, first locator's reference, locator count
  const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> cases[] = {
      {0x1006, 8, 0x1004, 2},  // locators at 0x1000 and 0x1008
      {0x1000, 8, 0x1004, 1},  {0x1000, 9, 0x1004, 2}, {0x1007, 1, 0x1004, 1},
      {0x1007, 2, 0x1004, 2},  {0x1000, 0, 0, 0},      {0x1003, 0, 0, 0},
  };
  // A locator takes 8 bytes and counts as soon as one byte is met: 0x1007 with size 2 touches
  // 0x1007 and 0x1008, so it covers the locators at 0x1000 and 0x1008. A size of 0 meets nothing,
  // aligned or not.
  for (auto [address, size, first, count] : cases) {
    ComponentRangeSet covered;
    covered.AddAddressRange(address, size);
    std::vector<Piece> expected;
    // The last reference is 8 * (count - 1) past the first: two locators from 0x1004 end at
    // 0x100C. A count of 0 must skip this, as count - 1 would wrap.
    if (count != 0) expected.push_back({first, first + 8 * (count - 1)});
    EXPECT_EQ(Members(covered, dkLocator), expected) << std::hex << address << " " << size;
    EXPECT_EQ(covered.TestAddressRange(address, size), count != 0);
  }
  set.AddAddressRange(0x1006, 8);
  // The members cover the bytes 0x1000 to 0x100F, so the last byte still hits and the range from
  // 0x1010 on does not.
  EXPECT_TRUE(set.TestAddressRange(0x100F, 1));
  EXPECT_FALSE(set.TestAddressRange(0x1010, 0x100));
}

TEST_F(ComponentRangeSetTest, LocatorsAreWalkedFormByForm) {
  set.AddRange(dkLocator, 0x1004, 1);     // usable RAM reference
  set.AddRange(dkLocator, 0x400003, 2);   // ROM references of both forms
  set.AddRange(dkLocator, 0x400001, 1);
  // The order is by the low three bits, 1, 3, then 4, although 0x1004 is the smallest number. The
  // two form 3 references, 0x400003 and 0x40000B, make one run.
  EXPECT_EQ(Members(set, dkLocator),
            (std::vector<Piece>{{0x400001, 0x400001}, {0x400003, 0x40000B}, {0x1004, 0x1004}}));
  // The gaps of a form run from its first reference to its last.
  Recorder gaps;
  // With no function for runs, only the gaps are handed out and the walk still completes.
  EXPECT_TRUE(set.EachRange(dkLocator, nullptr, nullptr, &Recorder::Record, &gaps));
  std::vector<Piece> ofRAM;
  for (const Piece& gap : gaps.runs)
    if ((gap.begin & 7) == 4) ofRAM.push_back(gap);
  EXPECT_EQ(ofRAM, (std::vector<Piece>{{0x4, 0xFFC}, {0x100C, 0xFFFFFFFC}}));
  EXPECT_EQ(gaps.runs.front(), (Piece{0, 0xFFFFFFF8}));  // form 0 holds nothing
  // Of the eight forms, 1, 3 and 4 hold a run and five are empty: 5 + 3 * 2 = 11.
  EXPECT_EQ(gaps.runs.size(), 11u);  // one gap per empty form, two per form holding one run
}

TEST_F(ComponentRangeSetTest, WalksStopWhereTheirFunctionSays) {
  set.AddRange(dkLocator, 0x400001, 1);
  set.AddRange(dkLocator, 0x1004, 1);
  set.AddRange(dkClass, 5, 1);
  set.AddRange(dkIntrinsic, 7, 2);
  Recorder first;
  first.stopAfter = 1;
  // The stop must end the walk over all forms, not just the form in hand, or 0x1004 would be
  // recorded too.
  EXPECT_FALSE(set.EachRange(dkLocator, &Recorder::Record, &first, nullptr, nullptr));
  EXPECT_EQ(first.runs, (std::vector<Piece>{{0x400001, 0x400001}}));  // no later form walked

  Recorder all;
  EXPECT_TRUE(set.EachRangeForEveryKind(&Recorder::RecordKind, &all, nullptr, nullptr));
  EXPECT_EQ(all.runs, (std::vector<Piece>{{0x400001, 0x400001, dkLocator},
                                         {0x1004, 0x1004, dkLocator},
                                         {5, 5, dkClass},
                                         {7, 8, dkIntrinsic}}));
  Recorder two;
  // The third run is the class, so this stops the walk between kinds: the intrinsics are never
  // reached.
  two.stopAfter = 3;
  EXPECT_FALSE(set.EachRangeForEveryKind(&Recorder::RecordKind, &two, nullptr, nullptr));
  EXPECT_EQ(two.runs.size(), 3u);
}

TEST_F(ComponentRangeSetTest, AKindWithoutMembersIsWalkedAtOnce) {
  Recorder gaps;
  // An empty kind gives true with no gap reported. An empty form does report its gap when the
  // locators have members elsewhere.
  EXPECT_TRUE(set.EachRange(dkOperation, nullptr, nullptr, &Recorder::Record, &gaps));
  EXPECT_TRUE(gaps.runs.empty());
  // A range walk still sees its gap.
  EXPECT_TRUE(set.EachRangeIn(dkOperation, 3, 9, nullptr, nullptr, &Recorder::Record, &gaps));
  EXPECT_EQ(gaps.runs, (std::vector<Piece>{{3, 9}}));
}

TEST_F(ComponentRangeSetTest, AWalkAcrossFormsOfReferenceIsRefused) {
  set.AddRange(dkLocator, 0x1004, 1);
  Recorder any;
  // 0x1001 ends in 1 and 0x2004 in 4. The check comes before the walk, so the member 0x1004 is not
  // handed out either.
  EXPECT_FALSE(set.EachRangeIn(dkLocator, 0x1001, 0x2004, &Recorder::Record, &any, &Recorder::Record, &any));
  EXPECT_TRUE(any.runs.empty());
  EXPECT_EQ(DebugLogContains("(((uint)begin ^ (uint)end) & referenceKindM) == 0"), kSimulatorBuild);
  // With both ends of one form the walk runs, and the recorder, still empty, can be used again.
  EXPECT_TRUE(set.EachRangeIn(dkLocator, 0x0FFC, 0x100C, &Recorder::Record, &any, nullptr, nullptr));
  EXPECT_EQ(any.runs, (std::vector<Piece>{{0x1004, 0x1004}}));
}

TEST_F(ComponentRangeSetTest, AnUnknownKindChangesNothing) {
  for (auto kind : {dkNone, DynamicInterchangeKind(6), DynamicInterchangeKind(0xFF)}) {
    ClearDebugLog();
    Recorder any;
    EXPECT_FALSE(set.AddRange(kind, 1, 10));
    set.RemoveRange(kind, 1, 10);
    EXPECT_FALSE(set.TestRange(kind, 1, 10));
    EXPECT_FALSE(set.EachRange(kind, &Recorder::Record, &any, &Recorder::Record, &any));
    EXPECT_FALSE(set.EachRangeIn(kind, 0, 100, &Recorder::Record, &any, &Recorder::Record, &any));
    EXPECT_TRUE(any.runs.empty());
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(DebugLogContains("kind>=dkLocator && kind<=dkIntrinsic"), kSimulatorBuild);
  }
}

TEST_F(ComponentRangeSetTest, ARangeEndsWithTheLastComponentOfItsKind) {
  // Adding 0x20 to 0xFFFFFFF0 would wrap past 32 bits. The run is cut to the sixteen numbers up to
  // 0xFFFFFFFF instead of going on from 0.
  EXPECT_FALSE(set.AddRange(dkClass, 0xFFFFFFF0, 0x20));
  EXPECT_EQ(Members(set, dkClass), (std::vector<Piece>{{0xFFFFFFF0, 0xFFFFFFFF}}));
  // Past 0xFFFFFFFC the keys would go on with references of another form.
  EXPECT_FALSE(set.AddRange(dkLocator, 0xFFFFFFF4, 3));
  EXPECT_EQ(Members(set, dkLocator), (std::vector<Piece>{{0xFFFFFFF4, 0xFFFFFFFC}}));
  // The tested range is cut in the same way: of five locators only 0xFFFFFFFC remains, and it is a
  // member.
  EXPECT_TRUE(set.TestRange(dkLocator, 0xFFFFFFFC, 5));
  EXPECT_EQ(DebugLogContains("range of components runs past the last one of its kind"), kSimulatorBuild);
}

TEST_F(ComponentRangeSetTest, MergeAddsTheOtherSetKindByKind) {
  ComponentRangeSet other;
  other.AddRange(dkOperation, 20, 5);
  other.AddRange(dkLocator, 0x2004, 2);
  set.AddRange(dkOperation, 22, 10);
  set.AddRange(dkIntrinsic, 1, 1);
  // 20 to 24 and 22 to 31 become the single run 20 to 31, while the kinds present in one set only
  // are kept as they are.
  set.Merge(other);
  // Merging a set into itself must leave it unchanged, although it is walked while it is being
  // added to.
  set.Merge(set);
  EXPECT_EQ(Members(set, dkOperation), (std::vector<Piece>{{20, 31}}));
  EXPECT_EQ(Members(set, dkLocator), (std::vector<Piece>{{0x2004, 0x200C}}));
  EXPECT_EQ(Members(set, dkIntrinsic), (std::vector<Piece>{{1, 1}}));
  EXPECT_EQ(Members(other, dkOperation), (std::vector<Piece>{{20, 24}}));  // the other is unchanged
}

// Reserving fresh ranges fails with an exception: a world that has them.
class FreshRangeTest : public ComponentRangeSetTest {
 protected:
  void SetUp() override {
    // The override hides the base SetUp, so it is called here to keep the log cleared.
    ComponentRangeSetTest::SetUp();
    InstallSystemExceptions(world);
  }
  ObjectWorldFixture world;
};

TEST_F(FreshRangeTest, FreshNumbersAreFreeAlignedAndReserved) {
  // The first number handed out is 1, not 0. Each call also adds its run, so the next one starts
  // at 6.
  EXPECT_EQ(set.AddNewRange(dkClass, 5, 0), 1u);
  EXPECT_EQ(set.AddNewRange(dkClass, 5, 0), 6u);
  // The alignment is a power of two given by its exponent: 4 means 16. The next free number, 11,
  // is therefore raised to 16.
  EXPECT_EQ(set.AddNewRange(dkClass, 3, 4), 16u);
  EXPECT_EQ(Members(set, dkClass), (std::vector<Piece>{{1, 10}, {16, 18}}));
  // Numbers from 0x80000000 on are never handed out.
  set.AddRange(dkOperation, 1, 0x7FFFFFF0);
  // 1 to 0x7FFFFFF0 are taken, and the two that follow still lie below 0x80000000.
  EXPECT_EQ(set.AddNewRange(dkOperation, 2, 0), 0x7FFFFFF1u);
}

TEST_F(FreshRangeTest, FreshLocatorsAreUsableRAMReferences) {
  EXPECT_EQ(set.AddNewRange(dkLocator, 2, 0), 0xCu);  // the locator at address 0 is never handed out
  // 20 bytes of locators, aligned to 4096 bytes: three locators from 0x1000.
  EXPECT_EQ(set.AddNewAddressRange(20, 12), 0x1000u);
  EXPECT_EQ(Members(set, dkLocator), (std::vector<Piece>{{0xC, 0x14}, {0x1004, 0x1014}}));
  // The reservation holds in every build: the next one lies elsewhere.
  EXPECT_EQ(set.AddNewAddressRange(8, 12), 0x2000u);
  // 0x200C stands for address 0x2008, which is no multiple of 16, so 0x2010 is taken, reference
  // 0x2014. Free aligned locators lower down, such as 0x20, are passed over: the run lies beyond
  // all members.
  EXPECT_EQ(set.AddNewRange(dkLocator, 1, 4), 0x2014u);  // its locator aligned to 16 bytes
  EXPECT_FALSE(DebugLogContains("assertion failed"));
}

TEST_F(FreshRangeTest, NoFreeRunFailsAndAddsNothing) {
  set.AddRange(dkClass, 0, 0xFFFFFFFF);
  // 0x0FFFFFFF references, 8 apart from 0xC, end at 0x7FFFFFFC.
  set.AddRange(dkLocator, 0xC, 0x0FFFFFFF);  // every usable RAM reference from 0xC
  ComponentRangeSet before = set;
  // Besides full kinds, the table has a count of 0, a count too large and kinds out of range. An
  // alignment of 2 to the power 31 has its first non-zero multiple at 0x80000000, which is never
  // handed out.
  const std::tuple<DynamicInterchangeKind, uint32_t, uint8_t> cases[] = {
      {dkClass, 1, 0}, {dkLocator, 1, 0}, {dkOperation, 0, 0},  {dkOperation, 0x7FFFFFFF, 0},
      {dkOperation, 1, 31}, {dkOperation, 1, 40}, {dkNone, 1, 0}, {DynamicInterchangeKind(6), 1, 0},
  };
  for (auto [kind, count, lgAlignment] : cases) {
    EXPECT_EQ(Try([&] { set.AddNewRange(kind, count, lgAlignment); }), iCannotIntegrateVolume)
        << int(kind) << " " << count << " " << int(lgAlignment);
  }
  EXPECT_EQ(Try([&] { set.AddNewAddressRange(8, 0); }), iCannotIntegrateVolume);
  // A failed reservation must leave no part of its run behind, so the contents are compared with
  // the copy taken before.
  EXPECT_EQ(Members(set, dkClass), Members(before, dkClass));
  EXPECT_EQ(Members(set, dkLocator), Members(before, dkLocator));
  EXPECT_FALSE(set.TestRange(dkOperation, 0, 0xFFFFFFFF));
}

}  // namespace
