/*
 * Exercises the calls that turn an object reference into the address of its fields, mixin part or
 * extra part, and the begin and end calls that bracket a read or a change. Each test builds
 * objects in a fresh FieldWorld and compares the address answered with the one the object's
 * locator holds at that moment. Failures are checked by the exception that Try returns, misuse by
 * the text left in the debug log. Bracket state, change notices, the log and the intrinsic list
 * are reached as globals, so the order of calls inside a test matters.
 */
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FieldWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

// The extra part of a fields-class object starts at byte 4 * 2 = 8, or at 12 when a list header
// word comes first.
constexpr uint32_t kFixedWords = 2;

// The format must take exactly one 32-bit value. Text beyond 159 characters is cut off, which
// would make a log search look for a shortened message.
std::string Text(const char* format, uint32_t value) {
  char line[160];
  std::snprintf(line, sizeof line, format, value);
  return line;
}

class FieldFlavorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log searches match text anywhere in the log, so lines left from earlier work could
    // satisfy or spoil them.
    ClearDebugLog();
    // Class 9 is a mixin whose fields start 4 bytes into the object; the mixin tests expect that
    // offset.
    fields.world.DefineClass(kFieldsClass, {.precedence = {1}, .mixinOffsets = {{ClassNumber(9), 4}}});
    fields.world.DefineClass(ClassNumber(801), {.precedence = {1}});
    // The abbreviated class of the fields class: 2 fixed words.
    uint32_t count = kFieldsClass.Value();
    // The table is a count word followed by one reference per class, so class n sits at byte 4 *
    // n. For class 800 that makes 4 + 3200 = 3204 bytes, and the entry stored below at offset 3200
    // is the last word.
    RAMReference table = fields.Objects().NewObject(ClassNumber(1127), 4 + 4 * count);
    Board::Store32(Locator::Of(table).BlockPointer(), count);
    RAMReference abbreviated = fields.Objects().NewObject(ClassNumber(1127), 4);
    // The first byte of the abbreviated class is the fixed word count, from which the extra part's
    // offset is worked out.
    Board::Store8(Locator::Of(abbreviated).BlockPointer(), kFixedWords);
    Board::Store32(Locator::Of(table).BlockPointer() + 4 * count, abbreviated.Value());
    Object_SetAbbreviatedClassList(table);
  }

  // The 16 bytes are 8 of fixed words and 8 of extra part. With a list header, 4 of the latter are
  // the header.
  RAMReference New(uint32_t headerFlags = 0) { return fields.Objects().NewObject(kFieldsClass, 16, headerFlags); }
  // Reads the locator afresh on each call, so after a shadow has been made it gives the new block.
  // Keep the result in a variable when the old address is wanted.
  static Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

  FieldWorld fields;
};

TEST_F(FieldFlavorsTest, FlavorsAnswerTheFieldsThroughIndexicals) {
  RAMReference object = New();
  RAMReference indexical = fields.Objects().NewIndexical(object);
  EXPECT_EQ(PeekFlavor(indexical), FieldsOf(object));
  EXPECT_EQ(PeekUsableFlavor(indexical), FieldsOf(object));
  EXPECT_EQ(BeginModifyFlavor(indexical), FieldsOf(object));
  Object_EndModifyFields(indexical);
  EXPECT_EQ(Object_PeekMixin(indexical, ClassNumber(9)), FieldsOf(object) + 4);
  EXPECT_EQ(Object_BeginModifyMixin(object, ClassNumber(9)), FieldsOf(object) + 4);
  Object_EndModifyFields(object);
  // Class 801 was defined without mixins, so asking for class 9 has to fail even though the object
  // itself is sound.
  RAMReference plain = fields.Objects().NewObject(ClassNumber(801), 8);
  EXPECT_EQ(Try([&] { Object_PeekUsableMixin(plain, ClassNumber(9)); }), iCannotFindMixin);
  // The bracket misuse messages contain "trying to", so their absence shows that the two modify
  // brackets above were opened and closed in balance.
  EXPECT_FALSE(DebugLogContains("trying to"));
}

TEST_F(FieldFlavorsTest, ObjectsThatCannotBeReachedOrChangedFail) {
  RAMReference shared = New(uint32_t(objectIsShared) << BlockHeaderBits::sharingStatePos);
  // A locator of kind 7 with the hitches flag: the usable, modify and mixin accessors refuse it.
  RAMReference slow = fields.Objects().NewLocator(Locator::hitchesMask | (7u << Locator::kindPos) | 800, 0x40);
  RAMReference deleted = fields.Objects().NewUnattached(Locator::kDeleted);
  EXPECT_EQ(Try([&] { BeginModifyFlavor(shared); }), iTryingToModifyUnmodifiableObject);
  EXPECT_EQ(Try([&] { Object_BeginModifyExtra(shared); }), iTryingToModifyUnmodifiableObject);
  EXPECT_EQ(Try([&] { Object_BeginModifyMixin(shared, ClassNumber(9)); }), iTryingToModifyUnmodifiableObject);
  EXPECT_EQ(PeekFlavor(shared), FieldsOf(shared));  // reading is allowed
  EXPECT_EQ(Try([&] { PeekUsableFlavor(slow); }), iCannotFindObject);
  EXPECT_EQ(Try([&] { BeginModifyFlavor(slow); }), iCannotFindObject);
  EXPECT_EQ(Try([&] { Object_PeekMixin(slow, ClassNumber(9)); }), iCannotFindObject);
  for (RAMReference object : {nilObject, deleted}) {
    EXPECT_EQ(Try([&] { PeekFlavor(object); }), iCannotFindObject);
    EXPECT_EQ(Try([&] { Object_PeekExtra(object); }), iCannotFindObject);
    EXPECT_EQ(Try([&] { BeginModifyFlavor(object); }), iCannotFindObject);
  }
  Object_EndModifyFields(deleted);  // does nothing
}

// A word that reaches a locator without a block (a damaged reference, a
// number taken for one) has no extra part to read: the header below its
// nil block is never read.
TEST_F(FieldFlavorsTest, TheExtraOfALocatorWithoutABlockCannotBeFound) {
  RAMReference blockless = fields.Objects().NewLocator(801, 0);
  // Stops the test if the locator did get a block, since the failures expected below would then
  // prove nothing about a nil one.
  ASSERT_TRUE(FieldsOf(blockless).IsNil());
  EXPECT_EQ(Try([&] { Object_PeekExtra(blockless); }), iCannotFindObject);
  RAMReference indexical = fields.Objects().NewIndexical(blockless);
  EXPECT_EQ(Try([&] { Object_PeekExtra(indexical); }), iCannotFindObject);
}

TEST_F(FieldFlavorsTest, ASlowROMLocatorIsReadRelativeToItsVolume) {
  fields.Objects().InstallNativeHeap(1u << 16);
  ROMVolumeRoster rom = LinkROMWindowRoster();
  // The locator lies in the ROM volume, its data word an offset into it.
  const Address locator = Board::kROMImage.base + 0x10000;
  Board::Store32(locator, Locator::hitchesMask | (7u << Locator::kindPos) | kFieldsClass.Value());
  Board::Store32(locator + 4, 0x2000);
  // A reference points at the locator's data word, and the flags and class word lies 4 bytes
  // before it. That is why 4 is added here.
  const RAMReference slow(locator.Value() + 4);
  EXPECT_EQ(PeekFlavor(slow), rom.VolumeBase() + 0x2000);
  // The offset in the data word is added to the volume base and then the fixed part is skipped:
  // 0x2000 + 8 = 0x2008 from the base.
  EXPECT_EQ(Object_PeekExtra(slow), rom.VolumeBase() + 0x2000 + 4 * kFixedWords);
  EXPECT_EQ(Try([&] { PeekUsableFlavor(slow); }), iCannotFindObject);
  EXPECT_EQ(Try([&] { BeginModifyFlavor(slow); }), iCannotFindObject);
}

TEST_F(FieldFlavorsTest, NilIsReportedWithTheVerbOfTheAccess) {
  RAMReference indexical = fields.Objects().NewIndexical(nilObject);
  // Try absorbs the exception, since only the logged wording matters here. The end call further
  // down runs without Try, so on nil it must report and return without raising.
  Try([&] { PeekFlavor(nilObject); });
  Try([&] { BeginModifyFlavor(indexical); });
  Try([&] { Object_PeekExtra(nilObject); });
  Object_EndModifyExtra(indexical);
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("tried to read fields of nil"));
    EXPECT_TRUE(DebugLogContains(Text("tried to modify fields of indexical 0x%08X that has value nil", indexical.Value())));
    EXPECT_TRUE(DebugLogContains("tried to read extra of nil"));
    EXPECT_TRUE(DebugLogContains(Text("tried to end modify extra of indexical 0x%08X that has value nil", indexical.Value())));
  }
}

TEST_F(FieldFlavorsTest, TheExtraPartFollowsTheFixedPartAndItsListHeader) {
  RAMReference plain = New();
  EXPECT_EQ(Object_PeekExtra(plain), FieldsOf(plain) + 4 * kFixedWords);
  // Without the list flag the list accessor answers nil, while the plain extra accessor still
  // gives an address.
  EXPECT_EQ(Object_PeekExtraList(plain), kNilAddress);
  RAMReference listed = New(BlockHeaderBits::extraIsListMask);
  EXPECT_EQ(Object_PeekExtra(listed), FieldsOf(listed) + 4 * kFixedWords + 4);
  EXPECT_EQ(Object_PeekExtraList(listed), FieldsOf(listed) + 4 * kFixedWords + 4);
  EXPECT_EQ(Object_BeginModifyExtra(listed), FieldsOf(listed) + 4 * kFixedWords + 4);
  Object_EndModifyExtra(listed);
}

TEST_F(FieldFlavorsTest, BeginModifyOnACommittedObjectAnswersItsShadow) {
  RAMReference object = fields.NewCommitted(16);
  // Must be taken before the modify call. That call has the test cluster copy the data into a new
  // block and repoint the locator, so the earlier address no longer belongs to the object.
  Address saved = FieldsOf(object);
  Address fieldsAddress = BeginModifyFlavor(object);
  EXPECT_EQ(fields.shadowCalls.size(), 1u);
  EXPECT_NE(fieldsAddress, saved);
  EXPECT_EQ(fieldsAddress, FieldsOf(object));
  Object_EndModifyFields(object);
}

TEST_F(FieldFlavorsTest, AnObservedObjectIsNoticedWhenItsModifyBracketCloses) {
  RAMReference object = New(BlockHeaderBits::observedMask);
  Board::Store32(BeginModifyFlavor(object), 5);
  EXPECT_EQ(gChangeNotices.count, 0u);
  Object_EndModifyFields(object);
  EXPECT_EQ(gChangeNotices.count, 1u);
  // Nothing is written in this bracket, yet closing it counts as a second notice: it is the
  // closing that notifies, not a store.
  Object_BeginModifyExtra(object);
  Object_EndModifyExtra(object);
  EXPECT_EQ(gChangeNotices.count, 2u);
}

TEST_F(FieldFlavorsTest, ManyWritesInsideModifyMultipleMakeOneNotice) {
  RAMReference object = New(BlockHeaderBits::observedMask);
  Object_BeginModifyMultiple(object);
  // Ten accessor writes and one explicit bracket make eleven changes. The notice count stays 0
  // until the outer end call, and the last value, 11, is the one kept.
  for (uint32_t i = 1; i <= 10; ++i) WriteWordField(object, 0, i);
  Board::Store32(BeginModifyFlavor(object), 11);
  Object_EndModifyFields(object);
  EXPECT_EQ(gChangeNotices.count, 0u);
  Object_EndModifyMultiple(object);
  EXPECT_EQ(gChangeNotices.count, 1u);
  EXPECT_EQ(ReadWordField(object, 0), 11u);
  EXPECT_FALSE(CommonHeader::OfData(FieldsOf(object)).ModifyingBlock());
  EXPECT_FALSE(DebugLogContains("trying to"));
}

TEST_F(FieldFlavorsTest, ModifyMultipleMisuseIsReported) {
  RAMReference object = New();
  Object_BeginModifyMultiple(object);
  // The calls do not nest. The second begin is reported, the first end closes the bracket, and the
  // second end then finds nothing open.
  Object_BeginModifyMultiple(object);
  Object_EndModifyMultiple(object);
  Object_EndModifyMultiple(object);
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains(Text("BeginModifyMultiple called twice on the same object 0x%08X", object.Value())));
    EXPECT_TRUE(DebugLogContains(Text("EndModifyMultiple called without BeginModifyMultiple on 0x%08X", object.Value())));
  }
  // A shared object is left alone.
  RAMReference shared = New(uint32_t(objectIsShared) << BlockHeaderBits::sharingStatePos);
  Object_BeginModifyMultiple(shared);
  EXPECT_FALSE(CommonHeader::OfData(FieldsOf(shared)).ModifyingBlock());
}

TEST_F(FieldFlavorsTest, BracketMisuseIsReportedWithTheSystemsTexts) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP();
  RAMReference object = New();
  // The read bracket stays open across the whole modify bracket, so both the opening and the
  // closing of the write are reported. Only then is it closed, which brings the count back to 0
  // for the two unmatched end calls below.
  Object_BeginReadFlavor(object);
  BeginModifyFlavor(object);
  EXPECT_TRUE(DebugLogContains("trying to lock memory for write when memory is already locked"));
  Object_EndModifyFields(object);
  EXPECT_TRUE(DebugLogContains("trying to unlock memory for write when memory is already locked"));
  Object_EndReadFields(object);
  EXPECT_EQ(gBracketState.readBrackets, 0u);
  Object_EndReadExtra(object);
  EXPECT_TRUE(DebugLogContains("trying to unlock memory for read when nothing is locked for read"));
  Object_EndModifyFields(object);
  EXPECT_TRUE(DebugLogContains("trying to unlock memory for write when nothing is locked for write"));
}

// The brackets of an object already found do what the full ones do in
// every state they may be opened or closed in: from the same state, the
// same report and the same brackets left as BeginModifyFlavor's and
// EndModifyFields' of the object.
TEST_F(FieldFlavorsTest, TheFoundObjectsBracketsDoWhatTheFullOnesDoInEveryState) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP();
  const struct {
    const char* what;
    uint32_t readBrackets;
    bool writeBracket, modifyMultiple;
  } states[] = {
      {"nothing open", 0, false, false},
      {"a read bracket open", 1, false, false},
      {"a write bracket open", 0, true, false},
      {"both open", 2, true, false},
      {"inside BeginModifyMultiple", 0, false, true},
      {"inside BeginModifyMultiple, a write bracket open", 0, true, true},
  };
  struct Outcome {
    std::vector<std::string> log;
    uint32_t readBrackets;
    bool writeBracket;
  };
  // Six states, each tried opening and closing, give twelve comparisons between the two forms.
  for (const auto& state : states) {
    for (const bool begin : {true, false}) {
      SCOPED_TRACE(std::string(state.what) + (begin ? ", opening" : ", closing"));
      // The multiple bracket is opened from a clean state, and only then is the state under test
      // forced in and the log emptied, so the outcome holds nothing but the effect of the one
      // call. The outcome is copied before the cleanup, which resets the brackets first so that
      // ending the multiple bracket starts clean too.
      auto run = [&](bool found) {
        RAMReference object = New();
        gBracketState = BracketState();
        if (state.modifyMultiple) Object_BeginModifyMultiple(object);
        gBracketState = {state.readBrackets, state.writeBracket};
        ClearDebugLog();
        if (begin && found) Object_BeginModifyFound(FieldsOf(object));
        if (begin && !found) BeginModifyFlavor(object);
        if (!begin && found) Object_EndModifyFound(FieldsOf(object));
        if (!begin && !found) Object_EndModifyFields(object);
        Outcome outcome{DebugLogLines(), gBracketState.readBrackets, gBracketState.writeBracket};
        gBracketState = BracketState();
        if (state.modifyMultiple) Object_EndModifyMultiple(object);
        gBracketState = BracketState();
        ClearDebugLog();
        return outcome;
      };
      const Outcome full = run(false), found = run(true);
      EXPECT_EQ(found.log, full.log);
      EXPECT_EQ(found.readBrackets, full.readBrackets);
      EXPECT_EQ(found.writeBracket, full.writeBracket);
    }
  }
}

TEST_F(FieldFlavorsTest, LockingTheExtraPartLocksTheBlock) {
  RAMReference object = New();
  EXPECT_EQ(Object_LockReadExtra(object), FieldsOf(object) + 4 * kFixedWords);
  EXPECT_TRUE(CommonHeader::OfData(FieldsOf(object)).LockedBlock());
  Object_UnlockReadExtra(object);
  EXPECT_FALSE(CommonHeader::OfData(FieldsOf(object)).LockedBlock());
  RAMReference committed = fields.NewCommitted(16);
  // The shadow has to come before the lock: the address and the locked flag checked below both
  // belong to the new block, not to the committed one.
  Address extra = Object_LockModifyExtra(committed);
  EXPECT_EQ(fields.shadowCalls.size(), 1u);
  EXPECT_EQ(extra, FieldsOf(committed) + 4 * kFixedWords);
  EXPECT_TRUE(CommonHeader::OfData(FieldsOf(committed)).LockedBlock());
  Object_UnlockModifyExtra(committed);
  EXPECT_FALSE(CommonHeader::OfData(FieldsOf(committed)).LockedBlock());
}

}  // namespace

namespace {

// A damaged intrinsic list can send the internal flavor to some other
// routine: whatever that answers is used only when it can be an object's
// fields (not nil, word-aligned).
ArgumentWord gWrongAnswer = 0;

TEST_F(FieldFlavorsTest, AnInternalFlavorAnswerThatCannotBeFieldsIsNeverUsed) {
  constexpr CodeWord kWrongRoutine = SystemCode(18310);
  // The lambda captures nothing, so the answer for each round reaches it through gWrongAnswer.
  NativeCodeTable::RegisterSystemRoutine(kWrongRoutine, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return gWrongAnswer;
  });
  // Kept so that the entry can be put back at the end; otherwise later users of the list would
  // still reach the wrong routine.
  const TransitionVector saved = IntrinsicList().Entry(kInternalBeginModifyFlavorIntrinsic.Value());
  IntrinsicList().SetEntry(kInternalBeginModifyFlavorIntrinsic.Value(), TransitionVector{kWrongRoutine, 0});
  // The first answer leaves a remainder of 3 when divided by 4, the second is nil, and 0x1002
  // leaves 2, so none can be the address of fields.
  for (ArgumentWord answer : {ArgumentWord(0xFFFFFFFF), ArgumentWord(0), ArgumentWord(0x1002)}) {
    gWrongAnswer = answer;
    RAMReference object = fields.NewCommitted(16);
    EXPECT_EQ(Try([&] { BeginModifyFlavor(object); }), iCannotFindObject) << answer;
  }
  IntrinsicList().SetEntry(kInternalBeginModifyFlavorIntrinsic.Value(), saved);
}

}  // namespace
