/*
 * Checks what a class gets from the root class when it defines nothing itself, by sending
 * operations and intrinsics to objects in a simulated cluster. The fixture builds a fresh world
 * for each test, and Make fills its objects with numbered bytes, so a moved, kept or cleared byte
 * can be told by its value. Results are read back in three ways: the answer of the call, the bytes
 * in board memory, and the lines of the debug log. Log tests depend on order, because a line left
 * by an earlier step would satisfy a later search; they clear the log between steps where that
 * matters.
 */
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr ClassNumber kPlainClass{700};
constexpr ClassNumber kUndeletableClass{701};
// Bytes of fixed fields in both classes, told to the world as 12 / 4 = 3 words. The extra part of
// an object therefore begins at data offset 12.
constexpr uint32_t kFixed = 12;

// Asks the locator anew on each call, so an address taken after an operation that resized the
// object is the current one.
Address DataOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }
// The header comes back by value, but the tests call setters on this temporary and expect the
// object itself to change: it stands for the header in memory, not for a copy of it.
CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(DataOf(object)); }
std::string Hex(RAMReference object) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", object.Value());
  return text;
}

// Matches the end of a line, so whatever the log puts in front of the text does not matter. The
// size test has to come first: with a line shorter than the text, the subtraction would wrap
// around.
bool Logged(const std::string& text) {
  for (const std::string& line : DebugLogLines())
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

class RootClassDefaultsTest : public ::testing::Test {
 protected:
  RootClassDefaultsTest() {
    // Class 1 is the root class. With no operations of its own, this class leaves every operation
    // to the defaults.
    world.classes.DefineClass(kPlainClass, {.precedence = {1}});
    // Answers 0 (false) to CanDelete.
    world.classes.DefineClass(kUndeletableClass,
                              {.precedence = {1}, .operations = {NativeEntry(kCanDeleteOperation.Value(), MethodCode<0>())}});
    for (ClassNumber k : {kPlainClass, kUndeletableClass}) world.SetFixedWords(k, kFixed / 4);
    home = world.NewCluster();
    gCurrentCluster = home;
    // Comes last, so that nothing logged while the world was set up counts in a test.
    ClearDebugLog();
  }
  // An object of the class with `extra` bytes of extra part, the bytes
  // numbered from `first`.
  RAMReference Make(uint32_t extra, uint8_t first = 0, ClassNumber k = kPlainClass) {
    RAMReference object = world.AddObject(home, kFixed + extra, k);
    // The numbering starts at the fixed fields, not at the extra part: the first extra byte holds
    // first + 12, so Make(8, 0x40) has extra bytes from 0x4C on.
    for (uint32_t i = 0; i < kFixed + extra; ++i) Board::Store8(DataOf(object) + i, uint8_t(first + i));
    return object;
  }
  // Cuts the answer to 32 bits, the width of the IDs and sizes it is compared with.
  uint32_t Operation(RAMReference object, OperationNumber n, const ArgumentWords& a = kNoArguments) {
    return uint32_t(ObjectMethod(object.Value(), n, a));
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference home;
};

TEST_F(RootClassDefaultsTest, AppendExtraTakesNoMoreThanTheSourceHasAndAnswersTheOldExtraSize) {
  struct Case {
    uint32_t offset, count, appended;
  };
  // The count is cut to what lies behind the offset: with 8 extra bytes, offset 5 and count 10
  // leave 3. Offsets at or past the end append nothing. For 0xFFFFFFFF, offset + count wraps to 3
  // in 32 bits, so a limit tested on that sum would wrongly let it through.
  for (Case c : {Case{0, 8, 8}, Case{5, 10, 3}, Case{2, 0, 0}, Case{8, 4, 0}, Case{9, 1, 0}, Case{0xFFFFFFFF, 4, 0}}) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.count);
    RAMReference source = Make(8, 0x40);  // extra bytes 0x4C..0x53
    RAMReference self = Make(2, 0x10);
    EXPECT_EQ(Operation(self, kAppendExtraOperation, Arguments(source.Value(), c.offset, c.count)), 2u);
    ASSERT_EQ(Object_ExtraSize(self), 2 + c.appended);
    // 0x10 + 12 + 1 = 0x1D, the second of the two old extra bytes; the appended ones start right
    // behind it.
    EXPECT_EQ(Board::Load8(DataOf(self) + kFixed + 1), 0x1D);  // the old extra stays
    for (uint32_t i = 0; i < c.appended; ++i)
      EXPECT_EQ(Board::Load8(DataOf(self) + kFixed + 2 + i), 0x4C + c.offset + i) << i;
  }
}

TEST_F(RootClassDefaultsTest, AppendExtraFromItselfCopiesItsOwnBytes) {
  RAMReference self = Make(4, 0x20);  // extra 0x2C..0x2F
  // Source and destination are one object, so the limit must come from the size before growth: 4 -
  // 1 = 3 bytes, 0x2D to 0x2F, land behind the old four and make 7.
  EXPECT_EQ(Operation(self, kAppendExtraOperation, Arguments(self.Value(), 1, 100)), 4u);
  ASSERT_EQ(Object_ExtraSize(self), 7u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Board::Load8(DataOf(self) + kFixed + 4 + i), 0x2D + i) << i;
}

TEST_F(RootClassDefaultsTest, ResizeAppendLongAndAppendBytesGrowFromTheOldEndAndAnswerTheOldSize) {
  RAMReference self = Make(0);
  // Unlike AppendExtra, these three answer the old size of the whole object, fixed fields
  // included: 12, then 16, then 19.
  EXPECT_EQ(Operation(self, kAppendLongOperation, Arguments(0x11223344)), kFixed);
  const uint8_t more[3] = {0xA1, 0xA2, 0xA3};
  // The bytes come from host memory, not board memory, so the argument word carries a host
  // pointer.
  EXPECT_EQ(Operation(self, kAppendBytesOperation, Arguments(reinterpret_cast<uintptr_t>(more), 3)), kFixed + 4);
  ASSERT_EQ(Object_ObjectSize(self), kFixed + 7);
  // The long is stored with its high byte first.
  const uint8_t expected[7] = {0x11, 0x22, 0x33, 0x44, 0xA1, 0xA2, 0xA3};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(Board::Load8(DataOf(self) + kFixed + i), expected[i]) << i;
  // The argument is a signed change, not a new size: 19 - 5 = 14, which leaves two extra bytes.
  EXPECT_EQ(Operation(self, kResizeOperation, Arguments(uint32_t(-5))), kFixed + 7);
  EXPECT_EQ(Object_ObjectSize(self), kFixed + 2);
  EXPECT_EQ(Board::Load8(DataOf(self) + kFixed + 1), 0x22);
}

TEST_F(RootClassDefaultsTest, ZeroExtraClearsTheExtraBytesButNotTheFieldsOrAListHeader) {
  for (bool isList : {false, true}) {
    SCOPED_TRACE(isList);
    // Four bytes for a possible list header and eight more. The values run from 0x80 to 0x97, none
    // of them zero, so a cleared byte always shows.
    RAMReference self = Make(4 + 8, 0x80);
    HeaderOf(self).SetExtraIsListBlock(isList);
    uint32_t header = Board::Load32(DataOf(self) + kFixed);
    Operation(self, kZeroExtraOperation);
    for (uint32_t i = 0; i < kFixed; ++i) EXPECT_EQ(Board::Load8(DataOf(self) + i), 0x80 + i) << i;
    // When the extra part is a list block, its first word is the list's header and must survive:
    // clearing then starts at offset 16 instead of 12.
    uint32_t zeroFrom = kFixed + (isList ? 4 : 0);
    if (isList) {
      EXPECT_EQ(Board::Load32(DataOf(self) + kFixed), header);
    }
    for (uint32_t i = zeroFrom; i < kFixed + 12; ++i) EXPECT_EQ(Board::Load8(DataOf(self) + i), 0) << i;
  }
}

TEST_F(RootClassDefaultsTest, TheTrivialOperationsAnswerTheirConstants) {
  RAMReference self = Make(6);
  struct Case {
    uint32_t operation, answer;
  };
  for (Case c : {Case{kCanDeleteOperation.Value(), 1}, Case{kIsValidOperation.Value(), 1},
                 Case{kCanDeleteAtWillOperation.Value(), 1}, Case{kExtraSizeActuallyUsedOperation.Value(), 6},
                 Case{kTargetOperation.Value(), self.Value()}, Case{kCallTestMachineOperation.Value(), 0},
                 Case{0x34c, 0} /* MailOnTelecard */, Case{0x333, 0} /* InstalledReceiver */,
                 Case{0xa7b, 0} /* ExtraSizeUsedBySuperclasses */}) {
    // Each operation gets the same three arguments, whether it takes any or not; they must not
    // change the answer.
    EXPECT_EQ(Operation(self, OperationNumber(c.operation), Arguments(1, 2, 3)), c.answer) << std::hex << c.operation;
  }
  // Nothing-doers change nothing.
  for (uint32_t n : {0x4c, 0x5f, 0x78, 0x7c, 0x133, 0x916, 0xbd8, 0xe98, 0x10dc, 0x10dd}) Operation(self, OperationNumber(n));
  EXPECT_EQ(Object_ObjectSize(self), kFixed + 6);
  // CanDeleteAtWill asks the object's own CanDelete.
  EXPECT_EQ(Operation(Make(0, 0, kUndeletableClass), kCanDeleteAtWillOperation), 0u);
}

TEST_F(RootClassDefaultsTest, ValidateFailsOnWhatIsNoObjectWithItsTexts) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP();
  // Its ID has the form of an object ID but no longer leads to an object, which brings the second
  // text instead of the "not an object ID" one.
  RAMReference removed = Make(0);
  ObjectMethod(home.Value(), kRemoveObjectOperation, Arguments(removed.Value()));
  struct Case {
    uint32_t value;
    std::string text;
  };
  char removedText[80];
  std::snprintf(removedText, sizeof removedText, "$%08X is either a bad ID or something that has been destroyed",
                removed.Value());
  for (const Case& c : {Case{0x1000, "$00001000 is not an object ID"}, Case{0x80000004, "$80000004 is not an object ID"},
                        Case{removed.Value(), removedText}}) {
    ClearDebugLog();
    // What is no object never reaches a class, so the default is called as such.
    EXPECT_EQ(Try([&] { Object_Validate(RAMReference(c.value)); }), iCannotFindObject);
    EXPECT_TRUE(Logged(c.text)) << c.text;
  }
}

TEST_F(RootClassDefaultsTest, ValidateNotesWhatIsWrongWithAnObjectAndGoesOn) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP();
  Operation(Make(4), kValidateOperation);
  for (const std::string& line : DebugLogLines()) ADD_FAILURE() << line;

  // Added directly, since Make always gives an object its 12 fixed bytes.
  RAMReference small = world.AddObject(home, 4, kPlainClass);
  Operation(small, kValidateOperation);
  EXPECT_TRUE(Logged(Hex(small) + " is too small (4 bytes, instances of " + Hex(Object_ClassFromNumber(kPlainClass)) +
                     " are supposed to be 12 bytes)"));

  for (auto [state, word] : {std::pair{objectIsShared, "shared"}, std::pair{objectIsOwnedByShared, "owned-by-shared"}}) {
    ClearDebugLog();
    RAMReference undeletable = Make(0, 0, kUndeletableClass);
    HeaderOf(undeletable).SetSharingState(state);
    // Brings the locator in line with the sharing state just set in the header. Without this the
    // hitch complaint further down would be logged here too.
    Locator::Of(undeletable).SynchronizeWriteHitch();
    Operation(undeletable, kValidateOperation);
    EXPECT_TRUE(Logged(std::string(word) + " " + Hex(undeletable) + " is illegally marked undeletable")) << word;
  }
  // A shared object whose write hitch is clear breaks the locator rules;
  // with the hitch set it is fine.
  ClearDebugLog();
  RAMReference shared = Make(0);
  HeaderOf(shared).SetSharingState(objectIsShared);
  // The state was changed without synchronizing the write hitch, so header and locator disagree.
  Operation(shared, kValidateOperation);
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  EXPECT_TRUE(Logged("$" + Hex(shared).substr(2) + " locator hitches are wrong"));
#pragma GCC diagnostic pop
  ClearDebugLog();
  Locator::Of(shared).SynchronizeWriteHitch();
  Operation(shared, kValidateOperation);
  for (const std::string& line : DebugLogLines()) ADD_FAILURE() << line;
}

TEST_F(RootClassDefaultsTest, TheReportersWriteTheirTextsOnlyWhenSomethingIsWrong) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP();
  RAMReference self = Make(0);
  RAMReference other = Make(0);
  // The reporters take their texts as host pointers in an argument word.
  auto text = [](const char* t) { return reinterpret_cast<uintptr_t>(t); };
  Operation(self, kValidateBadOperation, Arguments(text("frob")));
  EXPECT_TRUE(Logged(Hex(self) + " has a bad frob"));
  Operation(self, kValidateBadObjectOperation, Arguments(text("frob"), other.Value()));
  EXPECT_TRUE(Logged(Hex(self) + " has a bad frob: " + Hex(other)));

  ClearDebugLog();
  Operation(self, kValidateImplementsOperation, Arguments(text("link"), other.Value(), 1));  // every object is one
  Operation(self, kValidateImplementsOperation, Arguments(text("link"), 0, 1351));         // nil is let pass
  // The third argument masks the reserved bits: 0xF0 & 0x0F is 0, so nothing is logged. Below,
  // 0xF3 & 0x0F leaves the 3 that the report shows.
  Operation(self, kValidateReservedFlagsOperation, Arguments(text("bits"), 0xF0, 0x0F));
  EXPECT_TRUE(DebugLogLines().empty());
  Operation(self, kValidateImplementsOperation, Arguments(text("link"), other.Value(), 1351));
  EXPECT_TRUE(Logged("link of " + Hex(self) + " is the wrong class -- it is " + Hex(other) + " but should implement " +
                     Hex(Object_ClassFromNumber(ClassNumber(1351)))));
  Operation(self, kValidateReservedFlagsOperation, Arguments(text("bits"), 0xF3, 0x0F));
  EXPECT_TRUE(Logged("reserved bits set in " + Hex(self) + ": 0x00000003"));
}

TEST_F(RootClassDefaultsTest, SetClassNumberReplacesOnlyTheClassSelector) {
  RAMReference self = Make(0);
  Locator locator = Locator::Of(self);
  uint32_t before = locator.FlagsAndClass();
  Intrinsic(kSetClassNumberIntrinsic, self.Value(), Arguments(kUndeletableClass.Value()));
  // The flags share this word with the class selector, so the expected value keeps each bit
  // outside the mask as it was.
  EXPECT_EQ(locator.FlagsAndClass(), (before & ~Locator::classSelectorMask) | kUndeletableClass.Value());
  EXPECT_EQ(Object_ClassNumberOfObject(self), kUndeletableClass);
  // The 21st bit belongs to the selector as well.
  Object_SetClassNumber(self, ClassNumber(0x100000 | kPlainClass.Value()));
  EXPECT_EQ(locator.FlagsAndClass() & Locator::classSelectorMask, 0x100000 | kPlainClass.Value());
  EXPECT_EQ(locator.FlagsAndClass() & ~Locator::classSelectorMask, before & ~Locator::classSelectorMask);
  // What has no locator of an object is refused, not read.
  RAMReference removed = Make(0);
  ObjectMethod(home.Value(), kRemoveObjectOperation, Arguments(removed.Value()));
  for (uint32_t value : {0u, 0x1000u, removed.Value()})
    EXPECT_EQ(Try([&] { Object_SetClassNumber(RAMReference(value), kPlainClass); }), iCannotFindObject) << value;
}

TEST_F(RootClassDefaultsTest, FlatSizeCountsTheLocatorHeaderAndPaddedData) {
  RAMReference removed = Make(0);
  ObjectMethod(home.Value(), kRemoveObjectOperation, Arguments(removed.Value()));
  // What is no object has the flat size 0; no exception is raised, unlike in SetClassNumber.
  for (uint32_t value : {0u, 0x1000u, removed.Value()})
    EXPECT_EQ(Intrinsic(kFlatSizeIntrinsic, value, kNoArguments), 0u) << value;
  struct Case {
    uint32_t length, flat;
  };
  // The 8 in front is the locator. The rest fits an 8-byte header and padding to a multiple of 8:
  // 12 + 8 = 20 becomes 24, and 2032 + 8 = 2040 stays. From 2033 on the header must be larger, as
  // 2033 + 8 would pad to 2048 only, while 2033 + 16 = 2049 gives 2056.
  for (Case c : {Case{12, 8 + 24}, Case{17, 8 + 32}, Case{2032, 8 + 2040}, Case{2033, 8 + 2056}}) {
    RAMReference object = world.AddObject(home, c.length, kPlainClass);
    EXPECT_EQ(Intrinsic(kFlatSizeIntrinsic, object.Value(), kNoArguments), c.flat) << c.length;
  }
}

TEST_F(RootClassDefaultsTest, TheDebugPatternFillsWholeWordsThenBytes) {
  RAMReference buffer = Make(16);
  // An odd start, so the words are written unaligned.
  Address at = DataOf(buffer) + 1;
  Intrinsic(kInternalFillSpaceWithDebugPatternIntrinsic, at.Value(), Arguments(10));
  // Ten bytes are two whole words and two single bytes of 0xEF. The first and last entries, 0x00
  // and 0x0B, are Make's own numbering and show that nothing is written outside the range.
  const uint8_t expected[12] = {0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0xDE, 0xAD, 0xBE, 0xEF, 0xEF, 0xEF, 0x0B};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(Board::Load8(DataOf(buffer) + i), expected[i]) << i;
}

}  // namespace
