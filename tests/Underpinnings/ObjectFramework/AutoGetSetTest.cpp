/*
 * Sends get and set operations through the object dispatcher to a class whose methods are accessor
 * entries, then checks the bytes and calls that result. An entry pairs a kind number with a code
 * word that says where the field lies. SetUp defines that class and points the text class and two
 * intrinsics at routines that log into the calls list. Tests write with Set, read with Get, and
 * compare against the raw block through Fields. Those routines are static and reach the running
 * test through current_, so it must be set before any dispatch.
 */
#include "Underpinnings/ObjectFramework/AutoGetSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "FieldWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

namespace {

constexpr ClassNumber kTextClass{900};

// Operations of the fields class, each an automatic accessor.
enum : uint32_t {
  // Values count up from here, so kSetWord is 0x2001. SetUp lists its entries in this same order,
  // which keeps their operation numbers ascending.
  kGetWord = 0x2000,
  kSetWord,
  kGetHalfword,
  kSetHalfword,
  kGetByte,
  kSetByte,
  kGetBit0,
  kSetBit0,
  kGetBit7,
  kSetBit7,
  kGetReference,
  kSetReference,
  kGetShared36,
  kSetShared,
  kGetText,
  kSetText,
  kGetPointer,
  kSetPointer,
  kGetClass,
  kSetClass,
  kGetUnknown38,
  kGetUnknown63,
  kGetMixinWord,
  kSetMixinWord,
  kGetMixinBit3,
  kSetMixinBit3,
};

// One logged call. The near member is nil for routines that take no such argument.
struct Call {
  const char* what;
  RAMReference object;
  RAMReference near;
};

class AutoGetSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current_ = this;
    ClearDebugLog();
    // Puts the operation first for easy reading in the table below; MethodEntry::Make wants the
    // kind first.
    auto entry = [](uint32_t number, uint8_t kind, uint32_t code) { return MethodEntry::Make(kind, number, code); };
    fields.world.DefineClass(
        kFieldsClass,
        {.precedence = {1},
         .operations = {entry(kGetWord, 0, 0),       entry(kSetWord, 1, 0),       entry(kGetHalfword, 2, 4),
                        entry(kSetHalfword, 3, 4),   entry(kGetByte, 4, 6),       entry(kSetByte, 5, 6),
                        entry(kGetBit0, 6, 7),       entry(kSetBit0, 7, 7),       entry(kGetBit7, 20, 7),
                        entry(kSetBit7, 21, 7),      entry(kGetReference, 22, 8), entry(kSetReference, 23, 8),
                        entry(kGetShared36, 36, 8),  entry(kSetShared, 37, 8),    entry(kGetText, 32, 12),
                        entry(kSetText, 33, 12),     entry(kGetPointer, 34, 16),  entry(kSetPointer, 35, 16),
                        entry(kGetClass, 24, 20),    entry(kSetClass, 25, 20),    entry(kGetUnknown38, 38, 0),
                        entry(kGetUnknown63, 63, 0), entry(kGetMixinWord, 0, 0x9000), entry(kSetMixinWord, 1, 0x9000),
                        entry(kGetMixinBit3, 12, 0x9004), entry(kSetMixinBit3, 13, 0x9004)},
         .mixinOffsets = {{ClassNumber(9), 24}}});
    fields.world.DefineClass(ClassNumber(801), {.precedence = {800, 1}});
    NativeCodeTable::RegisterSystemRoutine(kCopyTextCode, &CopyText);
    NativeCodeTable::RegisterSystemRoutine(kCopyTextNearCode, &CopyTextNear);
    NativeCodeTable::RegisterSystemRoutine(kCopySharedNearCode, &CopySharedNear);
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, &Destroy);
    fields.world.DefineClass(kTextClass, {.precedence = {1},
                                          .operations = {NativeEntry(kCopyTextNearOperation.Value(), kCopyTextNearCode),
                                                         NativeEntry(kCopyTextOperation.Value(), kCopyTextCode)}});
    IntrinsicList().SetEntry(kCopySharedNearIntrinsic.Value(), TransitionVector{kCopySharedNearCode, 0});
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    object = fields.Objects().NewObject(kFieldsClass, 32);
  }
  void TearDown() override {
    // The routines use current_ without a check, so the intrinsics must stop leading to them
    // before it becomes null.
    IntrinsicList().SetEntry(kCopySharedNearIntrinsic.Value(), TransitionVector{DispatcherCode::kMethodNotFound, 0});
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{DispatcherCode::kMethodNotFound, 0});
    current_ = nullptr;
  }

  // A nil receiver means the fixture's own object, so this helper cannot be used to send an
  // operation to nil.
  uint32_t Get(uint32_t operation, RAMReference receiver = nilObject) {
    return uint32_t(ObjectMethod((receiver.IsNil() ? object : receiver).Value(), OperationNumber(operation)));
  }
  void Set(uint32_t operation, uint32_t value, RAMReference receiver = nilObject) {
    ObjectMethod((receiver.IsNil() ? object : receiver).Value(), OperationNumber(operation), Arguments(value));
  }
  Address Fields() const { return Locator::Of(object).BlockPointer(); }
  RAMReference NewText() { return fields.Objects().NewObject(kTextClass, 8); }

  FieldWorld fields;
  RAMReference object;
  std::vector<Call> calls;
  // Read by Copy after it has logged the call, so a failed copy still shows up in calls.
  bool failCopies = false;

 private:
  static constexpr CodeWord kCopyTextCode = SystemCode(3910);
  static constexpr CodeWord kCopyTextNearCode = SystemCode(3911);
  static constexpr CodeWord kCopySharedNearCode = SystemCode(3912);
  static constexpr CodeWord kDestroyCode = SystemCode(3913);

  // Shared body of the three copy routines. A success answers a new text object and not the
  // argument, which lets tests tell the copy from its source by reference.
  static ArgumentWord Copy(const char* what, ArgumentWord text, ArgumentWord near) {
    current_->calls.push_back({what, RAMReference(uint32_t(text)), RAMReference(uint32_t(near))});
    if (current_->failCopies) Fail(iCannotAllocateMemory);
    return current_->NewText().Value();
  }
  static ArgumentWord CopyText(ArgumentWord text, const ArgumentWords&, uint32_t) { return Copy("CopyText", text, 0); }
  static ArgumentWord CopyTextNear(ArgumentWord text, const ArgumentWords& a, uint32_t) {
    return Copy("CopyTextNear", text, a.words[0]);
  }
  static ArgumentWord CopySharedNear(ArgumentWord value, const ArgumentWords& a, uint32_t) {
    return Copy("CopySharedNear", value, a.words[0]);
  }
  // Logs the victim but frees nothing, so a test can still compare the old reference afterwards.
  static ArgumentWord Destroy(ArgumentWord victim, const ArgumentWords&, uint32_t) {
    current_->calls.push_back({"Destroy", RAMReference(uint32_t(victim)), nilObject});
    return 0;
  }

  static inline AutoGetSetTest* current_ = nullptr;
};

TEST_F(AutoGetSetTest, AClassOfAccessorEntriesAnswersItsFieldsThroughTheDispatcher) {
  Set(kSetWord, 0xDEADBEEF);
  EXPECT_EQ(Board::Load32(Fields()), 0xDEADBEEFu);
  EXPECT_EQ(Get(kGetWord), 0xDEADBEEFu);
  // The value is wider than the field: 0x12345 is cut to its low 16 bits, 0x2345, just as 0x1C3
  // becomes 0xC3 below.
  Set(kSetHalfword, 0x12345);
  EXPECT_EQ(Get(kGetHalfword), 0x2345u);
  Set(kSetByte, 0x1C3);
  EXPECT_EQ(Get(kGetByte), 0xC3u);
  EXPECT_EQ(Board::Load16(Fields() + 4), 0x2345u);  // neighbours untouched
  Set(kSetReference, object.Value());
  EXPECT_EQ(Get(kGetReference), object.Value());
  EXPECT_EQ(Get(kGetShared36), object.Value());  // kind 36 reads as kind 22
  Set(kSetPointer, 0x00600008);
  EXPECT_EQ(Get(kGetPointer), 0x00600008u);
  Set(kSetClass, 801);
  EXPECT_EQ(Get(kGetClass), 801u);
  // A subclass inherits the entries; the routine takes the code word from the entry.
  RAMReference sub = fields.Objects().NewObject(ClassNumber(801), 32);
  // Class 801 has no operations of its own, so the entry is found through its precedence list. The
  // last check shows that the write went to the receiver's block and left the first object's word
  // alone.
  Set(kSetWord, 7, sub);
  EXPECT_EQ(Get(kGetWord, sub), 7u);
  EXPECT_EQ(Get(kGetWord), 0xDEADBEEFu);
}

TEST_F(AutoGetSetTest, BitKindsNameBitsByDeclarationOrder) {
  // Bit 0 is the most significant bit of the byte and bit 7 the least, so 0x80 reads as bit 0 set
  // and bit 7 clear.
  Board::Store8(Fields() + 7, 0x80);
  EXPECT_EQ(Get(kGetBit0), 1u);
  EXPECT_EQ(Get(kGetBit7), 0u);
  Set(kSetBit7, 0x7F);  // any non-zero low byte sets the bit
  EXPECT_EQ(Board::Load8(Fields() + 7), 0x81);
  Set(kSetBit0, 0x100);  // the low byte is 0
  EXPECT_EQ(Board::Load8(Fields() + 7), 0x01);
  EXPECT_EQ(Get(kGetBit7), 1u);
}

TEST_F(AutoGetSetTest, KindsWithoutARoutineAnswerZeroAndAreReported) {
  // Both entries have code 0, so a plain read of that word would answer 0x55 and not the expected
  // 0.
  Board::Store32(Fields(), 0x55);
  EXPECT_EQ(Get(kGetUnknown38), 0u);
  EXPECT_EQ(Get(kGetUnknown63), 0u);
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("unknown getter/setter type"));
  }
}

TEST_F(AutoGetSetTest, MixinCodeWordsAddressTheMixinsFields) {
  Set(kSetMixinWord, 0xFEED);
  EXPECT_EQ(Board::Load32(Fields() + 24), 0xFEEDu);
  EXPECT_EQ(Get(kGetMixinWord), 0xFEEDu);
  // Counting from the top, bit 3 is 0x80 >> 3 = 0x10, in the byte at 24 + 4 = 28.
  Set(kSetMixinBit3, 1);
  EXPECT_EQ(Board::Load8(Fields() + 28), 0x10);
  EXPECT_EQ(Get(kGetMixinBit3), 1u);
  // A class without the mixin fails.
  fields.world.DefineClass(ClassNumber(802), {.precedence = {1},
                                              .operations = {MethodEntry::Make(0, kGetMixinWord, 0x9000)}});
  RAMReference other = fields.Objects().NewObject(ClassNumber(802), 32);
  // Class 802 has the same entry but no mixin offsets, so the access raises an exception instead
  // of reading at some wrong offset.
  EXPECT_EQ(Try([&] { Get(kGetMixinWord, other); }), iCannotFindMixin);
}

TEST_F(AutoGetSetTest, TextFieldsHoldTheirOwnCopy) {
  RAMReference first = NewText();
  Set(kSetText, first.Value());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].what, "CopyTextNear");
  EXPECT_EQ(calls[0].object, first);
  EXPECT_EQ(calls[0].near, object);
  RAMReference stored(Board::Load32(Fields() + 12));
  EXPECT_NE(stored, first);

  // Setting the text already held does nothing.
  calls.clear();
  Set(kSetText, stored.Value());
  EXPECT_TRUE(calls.empty());

  // Reading answers a fresh copy each time.
  uint32_t a = Get(kGetText);
  uint32_t b = Get(kGetText);
  EXPECT_NE(a, stored.Value());
  EXPECT_NE(a, b);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[1].what, "CopyText");
  EXPECT_EQ(calls[1].object, stored);

  // Another text: copied first, then the old copy destroyed.
  calls.clear();
  // The order protects the field: while the copy can still fail, the old text must not be gone
  // yet.
  Set(kSetText, NewText().Value());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[0].what, "CopyTextNear");
  EXPECT_STREQ(calls[1].what, "Destroy");
  EXPECT_EQ(calls[1].object, stored);

  // Nil destroys the stored text and stores nil.
  RAMReference last(Board::Load32(Fields() + 12));
  calls.clear();
  Set(kSetText, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].what, "Destroy");
  EXPECT_EQ(calls[0].object, last);
  EXPECT_EQ(Board::Load32(Fields() + 12), 0u);
  EXPECT_EQ(Get(kGetText), 0u);
}

TEST_F(AutoGetSetTest, AFailedCopyLeavesTheFieldAsItWas) {
  RAMReference held = NewText();
  // Stored straight into the block, so the field holds this very object and no copy is logged.
  Board::Store32(Fields() + 8, held.Value());
  failCopies = true;
  EXPECT_EQ(Try([&] { Set(kSetShared, NewText().Value()); }), iCannotAllocateMemory);
  EXPECT_EQ(Board::Load32(Fields() + 8), held.Value());
  // The single entry is the failed copy; no Destroy followed it, so the held object is still good.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].what, "CopySharedNear");
  failCopies = false;
  Set(kSetShared, NewText().Value());
  // The list was not cleared: the failed copy, the copy that worked, then the Destroy of the old
  // value make three.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_STREQ(calls[2].what, "Destroy");
  EXPECT_EQ(calls[2].object, held);
  EXPECT_NE(Board::Load32(Fields() + 8), held.Value());
}

}  // namespace
