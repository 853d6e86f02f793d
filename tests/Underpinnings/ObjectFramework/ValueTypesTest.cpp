/*
 * Checks the small value types that name objects and components: which 32-bit words pass as
 * references, how a reference maps to its locator's address and number, and which forms convert
 * implicitly to wider ones with their value unchanged. The tests work on plain numbers, with no
 * object world and no shared state.
 */
#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace {

TEST(ReferencesTest, TheUsableReferenceTest) {
  // The accepted values end in the bits 100 and have the top bit clear. 0x7FFFFFFC passes,
  // 0xFFFFFFFC fails by its top bit alone, and 0x01000005 by its low bits.
  struct Case {
    uint32_t value;
    bool usable;
  } cases[] = {{0x00000004, true},  {0x01000004, true},  {0x7FFFFFFC, true},  {0x00000000, false},
               {0x00001000, false}, {0x00001001, false}, {0x00001008, false}, {0x80000004, false},
               {0xFFFFFFFC, false}, {0x01000005, false}, {0x01000006, false}};
  for (const Case& c : cases) EXPECT_EQ(IsUsableReference(c.value), c.usable) << std::hex << c.value;
  EXPECT_FALSE(IsUsableReference(nilObject));
  EXPECT_TRUE(ROMReference(0x80000101).IsROMRelative());
  EXPECT_FALSE(RAMReference(0x01000004).IsROMRelative());
}

// The flags word is read at a negative offset from the reference, added on
// the host side: a usable reference must never put it below the space,
// where the host keeps memory of its own.
TEST(ReferencesTest, NoUsableReferenceHasItsFlagsWordBelowTheSpace) {
  for (uint32_t value = 0; value < 0x2000; ++value) {
    if (IsUsableReference(value)) {
      EXPECT_GE(value, kLocatorReferenceOffset) << std::hex << value;
    }
  }
}

TEST(ReferencesTest, LocatorsAndTheirNumbers) {
  RAMReference reference(0x0100000C);
  // A reference points 4 bytes past the start of its locator, and the two conversions undo each
  // other.
  EXPECT_EQ(LocatorAddressOf(reference), Address(0x01000008));
  EXPECT_EQ(ReferenceOfLocator(Address(0x01000008)), reference);
  // Rotated right by 3: consecutive locators get consecutive numbers.
  EXPECT_EQ(LocatorNumber(reference), 0x80200001u);
  // Locators are 8 bytes apart: 0x0100000C gives 0x80200001 and 0x01000014 gives 0x80200002, the
  // low bits 100 having moved to the top.
  EXPECT_EQ(LocatorNumber(RAMReference(0x01000014)) - LocatorNumber(reference), 1u);
}

TEST(ReferencesTest, FormsWidenOnlyAlongTheTable) {
  StorableReference stored = RAMReference(0x1004);
  GeneralReference general = ROMReference(0x80000101);
  AnyReference any = stored;
  EXPECT_EQ(stored.Value(), 0x1004u);
  EXPECT_EQ(general.Value(), 0x80000101u);
  EXPECT_EQ(any.Value(), 0x1004u);
  EXPECT_EQ(AsRAMReference(stored), RAMReference(0x1004));
}

TEST(ComponentIdentifiersTest, NumbersAndIDsWidenToSelectors) {
  ClassSelector number = ClassNumber(5);
  // An ID with all bits set shows that the kind is kept apart from the value.
  ClassSelector id = ClassID(0xFFFFFFFF);
  EXPECT_FALSE(number.IsID());
  EXPECT_TRUE(id.IsID());
  EXPECT_EQ(AsNumber(number), ClassNumber(5));
  EXPECT_EQ(AsID(id), ClassID(0xFFFFFFFF));
  ComponentNumber component = OperationNumber(0x1016);
  EXPECT_EQ(component.Value(), 0x1016u);
  EXPECT_TRUE(ClassNumber().IsZero());
  EXPECT_EQ(int(dkIntrinsic), int(ckIntrinsic) + 2);
}

}  // namespace
