#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include <gtest/gtest.h>

#include "FieldWorld.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

class ObjectIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDebugLog(); }
  ObjectWorldFixture world;
};

TEST_F(ObjectIdentityTest, TwoIndexicalsLeadingToAnObject) {
  RAMReference object = world.NewObject(ClassNumber(12), 20);
  RAMReference second = world.NewIndexical(object);
  RAMReference first = world.NewIndexical(second);
  EXPECT_EQ(Object_DirectID(first), object);
  EXPECT_EQ(Object_ShallowDirectID(first), second);
  EXPECT_EQ(Object_DirectID(object), object);
  EXPECT_EQ(Object_ShallowDirectID(object), object);
  EXPECT_TRUE(Object_HasObject(first.Value()));
  EXPECT_TRUE(Object_IsIndexical(first));
  EXPECT_FALSE(Object_IsIndexical(object));
  EXPECT_EQ(Object_ClassNumberOfObject(first), ClassNumber(12));
}

TEST_F(ObjectIdentityTest, AnIndexicalWithANilTargetHoldsNoObject) {
  RAMReference empty = world.NewIndexical(nilObject);
  EXPECT_EQ(Object_DirectID(empty), nilObject);
  EXPECT_FALSE(Object_HasObject(empty.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(empty), ClassNumber());
  EXPECT_EQ(Object_DirectID(nilObject), nilObject);
  EXPECT_EQ(Object_ShallowDirectID(nilObject), nilObject);
  EXPECT_FALSE(Object_IsIndexical(nilObject));
}

// Values that are not usable references are refused by their bits alone:
// these addresses are guards, so a read would fault.
TEST_F(ObjectIdentityTest, HasObjectReadsNothingForValuesThatAreNotReferences) {
  const uint32_t guard = Board::kMainRAM.End().Value();
  for (uint32_t value : {0x80000004u, guard + 1, guard}) {
    ASSERT_FALSE(Board::AddressSpace::IsCommitted(Address(value))) << std::hex << value;
    EXPECT_FALSE(Object_HasObject(value)) << std::hex << value;
    EXPECT_EQ(Object_DirectID(RAMReference(value)), nilObject);
    EXPECT_FALSE(Object_IsIndexical(RAMReference(value)));
  }
  // A usable reference whose locator no memory answers at (a damaged word),
  // as the object or as an indexical's target, reads nothing there.
  const uint32_t unmapped = guard + kLocatorReferenceOffset;
  ASSERT_TRUE(IsUsableReference(unmapped));
  ASSERT_FALSE(Board::AddressSpace::IsCommitted(LocatorAddressOf(RAMReference(unmapped))));
  EXPECT_FALSE(Object_HasObject(unmapped));
  EXPECT_EQ(Object_DirectID(RAMReference(unmapped)), nilObject);
  EXPECT_EQ(Object_ShallowDirectID(RAMReference(unmapped)), nilObject);
  EXPECT_FALSE(Object_IsIndexical(RAMReference(unmapped)));
  const RAMReference astray = world.NewIndexical(RAMReference(unmapped));
  EXPECT_FALSE(Object_HasObject(astray.Value()));
  EXPECT_EQ(Object_DirectID(astray), nilObject);
  EXPECT_FALSE(Object_HasObject(0));
  EXPECT_FALSE(Object_HasObject(world.NewUnattached(Locator::kDeleted).Value()));
  EXPECT_TRUE(Object_HasObject(world.NewObject(ClassNumber(3), 0).Value()));
}

TEST_F(ObjectIdentityTest, ShallowDirectIDOfASlowIndirectLocator) {
  RAMReference object = world.NewObject(ClassNumber(3), 8);
  constexpr uint32_t kSlowIndirect = (Locator::kIndirectSlow << Locator::kindPos) | Locator::hitchesMask;
  EXPECT_EQ(Object_ShallowDirectID(world.NewLocator(kSlowIndirect, object.Value())), object);
  // A ROM-relative target needs the ROM volume holding the locator; none here.
  EXPECT_EQ(Object_ShallowDirectID(world.NewLocator(kSlowIndirect, 0x80000101)), nilObject);
  EXPECT_EQ(Object_DirectID(world.NewLocator(kSlowIndirect, object.Value())), nilObject);
}

TEST_F(ObjectIdentityTest, SetIndexicalRebindsAndAnswersThePreviousTarget) {
  RAMReference a = world.NewObject(ClassNumber(3), 8);
  RAMReference b = world.NewObject(ClassNumber(4), 8);
  RAMReference indexical = world.NewIndexical(a);
  EXPECT_EQ(Object_SetIndexical(indexical, b), a);
  EXPECT_EQ(Object_DirectID(indexical), b);
  EXPECT_EQ(Object_SetIndexical(indexical, nilObject), b);
  EXPECT_EQ(Object_DirectID(indexical), nilObject);
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(ObjectIdentityTest, ABindingThatWouldLeadBackIsRefused) {
  RAMReference x = world.NewObject(ClassNumber(3), 8);
  RAMReference a = world.NewIndexical(x);
  RAMReference b = world.NewIndexical(a);
  EXPECT_EQ(Object_SetIndexical(a, b), x);
  EXPECT_EQ(Locator::Of(a).Data(), x.Value());
  EXPECT_EQ(DebugLogContains("trying to make a recursive indexical"), kSimulatorBuild);
  ClearDebugLog();
  EXPECT_EQ(Object_SetIndexical(a, a), x);
  EXPECT_EQ(DebugLogContains("trying to make a recursive indexical"), kSimulatorBuild);
  EXPECT_EQ(Object_DirectID(b), x);
}

TEST_F(ObjectIdentityTest, SetIndexicalOnNilOrAnObjectChangesNothing) {
  RAMReference object = world.NewObject(ClassNumber(3), 8);
  RAMReference other = world.NewObject(ClassNumber(3), 8);
  EXPECT_EQ(Object_SetIndexical(nilObject, object), nilObject);
  EXPECT_EQ(DebugLogContains("SetIndexical called on nilObject"), kSimulatorBuild);
  uint32_t data = Locator::Of(object).Data();
  EXPECT_EQ(Object_SetIndexical(object, other), nilObject);
  EXPECT_EQ(DebugLogContains("SetIndexical called on a non-indexical"), kSimulatorBuild);
  EXPECT_EQ(Locator::Of(object).Data(), data);
}

TEST_F(ObjectIdentityTest, StoringAnEphemeralObjectIsReported) {
  RAMReference ephemeral = world.NewObject(ClassNumber(3), 8, BlockHeaderBits::ephemeralMask);
  RAMReference indexical = world.NewIndexical(nilObject);
  Object_SetIndexicalRaw(indexical, ephemeral);
  EXPECT_EQ(DebugLogContains("can't store ephemeral reference"), kSimulatorBuild);
  EXPECT_EQ(Object_DirectID(indexical), ephemeral);
}

}  // namespace

namespace {

// A new object, cut off at any of its stores, is either not there at all or
// whole: its header and locator point at each other and it has its size.
TEST(ObjectCreationPowerLossTest, ANewObjectIsNeverHalfMade) {
  ObjectWorldFixture world;
  RAMReference reference = world.NewUnattached(Locator::kReserved);
  Address block = world.NewMovableBlock(2040);
  int cuts = 0;
  SweepPowerLosses(
      [&] {
        Locator::Of(reference).SetFlagsAndClass(Locator::kFreeLocatorFlags);
        Locator::Of(reference).SetData(Locator::kReserved);
        for (uint32_t i = 0; i < 16; i += 4) Board::Store32(block + i, 0);
      },
      [&] {
        Address data = InitMovableBlock(block, 2040, BlockHeaderBits::namedMask, reference);
        Locator::Of(reference).MakeNewRAMObject(ClassNumber(3), data);
      },
      [&](uint64_t storesMade, bool finished) {
        SCOPED_TRACE(storesMade);
        ++cuts;
        if (!Object_HasObject(reference.Value())) {
          EXPECT_FALSE(finished);
          return;
        }
        EXPECT_TRUE(Locator::Of(reference).CheckInvariants());
        EXPECT_TRUE(Locator::Of(reference).IsValidConnectedRAMLocator());
        EXPECT_TRUE(CommonHeader::OfData(Locator::Of(reference).BlockPointer()).IsValidConnectedBlock());
        EXPECT_EQ(Object_ObjectSize(reference), 2040u);
        EXPECT_EQ(Object_ClassNumberOfObject(reference), ClassNumber(3));
      });
  EXPECT_EQ(cuts, 7);  // a large header of four words, the data word, the flags word, and the whole
}

}  // namespace

// A damaged store can hold a loop of indexicals, which SetIndexical itself
// never makes: every walk must end, and the loop leads to no object.
TEST_F(ObjectIdentityTest, ALoopOfIndexicalsEndsEveryWalk) {
  RAMReference a = world.NewIndexical(nilObject);
  RAMReference b = world.NewIndexical(a);
  Object_SetIndexicalRaw(a, b);

  EXPECT_EQ(Object_DirectID(a), nilObject);
  EXPECT_FALSE(Object_HasObject(b.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(a), ClassNumber());
  Locator::Of(a).SynchronizeWriteHitch();

  RAMReference outside = world.NewIndexical(nilObject);
  EXPECT_EQ(Object_SetIndexical(outside, a), nilObject);
  EXPECT_EQ(Object_ShallowDirectID(outside), a);
}

namespace {

// Re-binding a committed indexical goes through its cluster's shadow first,
// while the indexical still holds the committed binding, so that the saved
// version keeps it; the indexical is then uncommitted and holds the new one.
TEST(CommittedIndexicalTest, RebindingShadowsTheIndexicalBeforeStoring) {
  FieldWorld fields;
  RAMReference a = fields.Objects().NewObject(kFieldsClass, 8);
  RAMReference b = fields.Objects().NewObject(kFieldsClass, 8);
  RAMReference indexical = fields.Objects().NewIndexical(a);
  Locator::Of(indexical).SetCommitted();

  EXPECT_EQ(Object_SetIndexical(indexical, b), a);
  ASSERT_EQ(fields.shadowCalls.size(), 1u);
  EXPECT_EQ(fields.shadowCalls[0].operation, kShadowIndexicalOperation.Value());
  EXPECT_EQ(fields.shadowCalls[0].object, indexical);
  EXPECT_EQ(fields.shadowCalls[0].dataWord, a.Value());
  EXPECT_EQ(Locator::Of(indexical).Generation(), Locator::kGenerationUncommitted);
  EXPECT_EQ(Object_DirectID(indexical), b);

  // Uncommitted now: the next binding needs no shadow.
  EXPECT_EQ(Object_SetIndexical(indexical, a), b);
  EXPECT_EQ(fields.shadowCalls.size(), 1u);
}

// With no cluster to make the shadow the committed binding must not change.
TEST(CommittedIndexicalTest, WithoutAShadowTheCommittedBindingIsKept) {
  FieldWorld fields;
  RAMReference a = fields.Objects().NewObject(kFieldsClass, 8);
  RAMReference b = fields.Objects().NewObject(kFieldsClass, 8);
  RAMReference indexical = fields.Objects().NewIndexical(a);
  Locator::Of(indexical).SetPristine();
  fields.cluster = nilObject;

  Object_SetIndexicalRaw(indexical, b);
  EXPECT_EQ(Object_DirectID(indexical), a);
  EXPECT_EQ(Locator::Of(indexical).Generation(), Locator::kGenerationPristine);
}

}  // namespace
