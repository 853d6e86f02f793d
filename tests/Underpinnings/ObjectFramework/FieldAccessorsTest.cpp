/*
 * Checks reads and writes of object fields, of each type in the table, through ordinary objects,
 * indexicals, nil, ROM objects and locators that lead to no object. The tests build holders with
 * FieldWorld, plant known bytes directly through Board where needed, go through the accessors, and
 * compare the answers with memory, the recorded shadow calls, the change notices or the debug log.
 * The log and the notice counter live outside the fixture, while the recorded shadow calls belong
 * to its FieldWorld member. Accesses that must fail answer 0 in every build, but their messages
 * are expected only when kSimulatorBuild is set.
 */
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Underpinnings/Debugging/DebugLog.h"
#include "FieldWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"

namespace {

// Every entry of the field table must fit in this length: the furthest are words at offset 8,
// which end at 12. The typed tests also use the last word, at offset 12.
constexpr uint32_t kObjectLength = 16;

// One field of each type: where it lies and the value the table writes.
struct FieldCase {
  FieldType type;
  const char* name;
  uint32_t offset;
  // Passed along for every type, but the table sets it only for the single-bit field; the others
  // leave it 0.
  uint32_t bit;
  uint32_t value;
};

// The value a read answers after writing `value`.
uint32_t Answered(const FieldCase& field, uint32_t referenceValue) {
  // A reference's value exists only once the test has made the target object, so the table can't
  // hold it and the caller supplies it.
  if (field.type == FieldType::kReference) return referenceValue;
  return field.value;
}

// The byte 0xAB and the halfword 0xBEEF have their top bit set, so a read that extended the sign
// would answer 0xFFFFFFAB or 0xFFFFBEEF and fail. Several entries overlap, which is harmless
// because each one gets a fresh holder in the table test.
const FieldCase kFields[] = {
    {FieldType::kBit, "bit", 1, 3, 1},
    {FieldType::kByte, "byte", 2, 0, 0xAB},
    {FieldType::kHalfword, "halfword", 2, 0, 0xBEEF},
    {FieldType::kWord, "word", 4, 0, 0x12345678},
    {FieldType::kPointer, "pointer", 8, 0, 0x00400010},
    {FieldType::kReference, "reference", 8, 0, 0},  // the value is another object's reference
    {FieldType::kClassSelector, "class", 4, 0, 0x321},
    {FieldType::kOperationSelector, "operation", 4, 0, 0x1234},
    {FieldType::kClassOperationSelector, "class operation", 4, 0, 0x2345},
    {FieldType::kIntrinsicSelector, "intrinsic", 4, 0, 0x1e0},
};

enum class Holder { kFast, kIndexicalChain, kNil, kKind0, kKind4, kKind5, kKind6, kKind7, kKind3 };
struct HolderCase {
  Holder holder;
  const char* name;
  bool holdsFields;  // reads answer the value and writes are stored
};
const HolderCase kHolders[] = {
    {Holder::kFast, "fast", true},      {Holder::kIndexicalChain, "indexical chain", true},
    {Holder::kNil, "nil", false},       {Holder::kKind0, "kind 0", false},
    {Holder::kKind4, "kind 4", false},  {Holder::kKind5, "kind 5", false},
    {Holder::kKind6, "kind 6", false},  {Holder::kKind7, "kind 7", false},
    {Holder::kKind3, "kind 3", true},
};

class FieldAccessorsTest : public ::testing::Test {
 protected:
  // The log outlives a single test, so without this a message left by an earlier test could
  // satisfy a DebugLogContains check in a later one.
  void SetUp() override { ClearDebugLog(); }

  // Returns the reference to hand to the accessors and sets `object` to the one at its end. The
  // two differ only for the indexical chain, where the result is an indexical to an indexical to
  // the object; there, reading through `object` shows where a write landed.
  RAMReference NewHolder(Holder holder, RAMReference& object) {
    ObjectWorldFixture& objects = fields.Objects();
    constexpr uint32_t hitches = Locator::hitchesMask;
    switch (holder) {
      case Holder::kFast:
        return object = objects.NewObject(kFieldsClass, kObjectLength);
      case Holder::kIndexicalChain:
        object = objects.NewObject(kFieldsClass, kObjectLength);
        return objects.NewIndexical(objects.NewIndexical(object));
      case Holder::kNil:
        return object = nilObject;
      case Holder::kKind0:
        return object = objects.NewUnattached(Locator::kDeleted);
      case Holder::kKind4:
        // Kinds 4 to 7 are built from raw flag words because they stand for locators without a
        // block to read. The hitch bits are set along with the kind so that an access leaves the
        // fast path.
        return object = objects.NewLocator(hitches | (4u << Locator::kindPos) | 800, 1);
      case Holder::kKind5:
        return object = objects.NewLocator(hitches | (5u << Locator::kindPos), 0x80000010);
      case Holder::kKind6:
        return object = objects.NewLocator(hitches | (6u << Locator::kindPos) | 800, 0x100);
      case Holder::kKind7:
        return object = objects.NewLocator(hitches | (7u << Locator::kindPos) | 800, 0x100);
      case Holder::kKind3:
        return object = objects.NewROMObject(kFieldsClass, kObjectLength);
    }
    return nilObject;
  }

  // Looks up the block address on each call. A write that makes a shadow moves the object to
  // another block, so an address kept from before the write then shows the old contents.
  static Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

  FieldWorld fields;
};

// Runs the full cross product of holders and field types. A new holder is made for every pair, so
// no value can carry over from the previous pair.
TEST_F(FieldAccessorsTest, EveryTypeThroughEveryKindOfHolder) {
  RAMReference target = fields.Objects().NewObject(kFieldsClass, 8);
  for (const HolderCase& holderCase : kHolders) {
    for (const FieldCase& field : kFields) {
      SCOPED_TRACE(std::string(holderCase.name) + ", " + field.name);
      RAMReference object;
      RAMReference holder = NewHolder(holderCase.holder, object);
      uint32_t value = field.type == FieldType::kReference ? target.Value() : field.value;
      // The field must read 0 before the write; otherwise a correct answer afterwards would not
      // prove that the write stored it.
      EXPECT_EQ(ReadField(field.type, holder, field.offset, field.bit), 0u);
      WriteField(field.type, holder, field.offset, field.bit, value);
      uint32_t expected = holderCase.holdsFields ? Answered(field, target.Value()) : 0;
      EXPECT_EQ(ReadField(field.type, holder, field.offset, field.bit), expected);
      if (holderCase.holdsFields) {
        // For the indexical chain this proves the write went to the object at its end. For the
        // other holders it repeats the read above, as both references are the same.
        EXPECT_EQ(ReadField(field.type, object, field.offset, field.bit), expected);
      }
    }
  }
  // None of these holders is marked observed, so even the writes that were stored must send no
  // notice.
  EXPECT_EQ(gChangeNotices.count, 0u);
}

TEST_F(FieldAccessorsTest, TheTypedFormsReadAndWriteTheirWidthsBigEndian) {
  RAMReference object = fields.Objects().NewObject(kFieldsClass, kObjectLength);
  WriteWordField(object, 0, 0x01020304);
  EXPECT_EQ(Board::Load8(FieldsOf(object)), 0x01);
  // The word lies in memory as 01 02 03 04, so the halfword at offset 2 is 0x0304 and the byte at
  // offset 1 is 0x02.
  EXPECT_EQ(ReadHalfwordField(object, 2), 0x0304u);
  EXPECT_EQ(ReadByteField(object, 1), 0x02u);
  WriteHalfwordField(object, 4, 0x12345);  // the value is cut to the field
  WriteByteField(object, 6, 0x1FF);
  // 0x12345 is cut to 0x2345 in bytes 4 and 5, and 0x1FF to 0xFF in byte 6. Byte 7 was not written
  // and stays 0, giving 0x2345FF00; a write wider than its field would show up here.
  EXPECT_EQ(ReadWordField(object, 4), 0x2345FF00u);
  WritePointerField(object, 8, Address(0x00500000));
  EXPECT_EQ(ReadPointerField(object, 8), Address(0x00500000));
  // From here on the selectors and the reference share the word at offset 12, so each read has to
  // come before the next write.
  WriteClassSelectorField(object, 12, ClassNumber(42));
  EXPECT_EQ(ReadClassSelectorField(object, 12), ClassNumber(42));
  WriteOperationSelectorField(object, 12, OperationNumber(0x10de));
  EXPECT_EQ(ReadOperationSelectorField(object, 12), OperationNumber(0x10de));
  WriteClassOperationSelectorField(object, 12, ClassOperationNumber(7));
  EXPECT_EQ(ReadClassOperationSelectorField(object, 12), ClassOperationNumber(7));
  WriteIntrinsicSelectorField(object, 12, IntrinsicNumber(0x1dc));
  EXPECT_EQ(ReadIntrinsicSelectorField(object, 12), IntrinsicNumber(0x1dc));
  WriteReferenceField(object, 12, object);
  EXPECT_EQ(ReadReferenceField(object, 12), object);
}

TEST_F(FieldAccessorsTest, BitNumbersCountFromTheLeastSignificantBitAndOnlyThatBitChanges) {
  RAMReference fast = fields.Objects().NewObject(kFieldsClass, 8);
  RAMReference observed = fields.Objects().NewObject(kFieldsClass, 8, BlockHeaderBits::observedMask);
  // The observed object's locator carries a write hitch and the plain one's does not, so the same
  // steps cover both ways a bit gets written.
  for (RAMReference object : {fast, observed}) {
    // Only bit 7 is set at the start. Setting bit 2 gives 0x84, clearing bit 7 gives 0x04 and
    // setting bit 0 gives 0x05, so a disturbed neighbour would change one of the compared bytes.
    Board::Store8(FieldsOf(object), 0x80);
    EXPECT_EQ(ReadBitField(object, 0, 7), 1u);
    EXPECT_EQ(ReadBitField(object, 0, 0), 0u);
    // Any non-zero value sets the bit; no neighbour changes.
    WriteBitField(object, 0, 2, 6);
    EXPECT_EQ(Board::Load8(FieldsOf(object)), 0x84);
    WriteBitField(object, 0, 7, 0);
    EXPECT_EQ(Board::Load8(FieldsOf(object)), 0x04);
    WriteBitField(object, 0, 0, 0x100);  // a value whose low byte is 0 still sets it
    EXPECT_EQ(Board::Load8(FieldsOf(object)), 0x05);
  }
}

TEST_F(FieldAccessorsTest, SlowReadsAndWritesReportTheLocatorTheyMet) {
  ObjectWorldFixture& objects = fields.Objects();
  RAMReference deleted = objects.NewUnattached(Locator::kDeleted);
  RAMReference indexical = objects.NewIndexical(deleted);
  RAMReference slow = objects.NewLocator(Locator::hitchesMask | (7u << Locator::kindPos), 0x40);
  RAMReference unknown = objects.NewLocator(Locator::kFreeLocatorFlags, 6);
  RAMReference bad = objects.NewLocator(Locator::hitchesMask | (6u << Locator::kindPos), 0);
  RAMReference hitchedFast = objects.NewObject(kFieldsClass, 8);
  // This object has a perfectly readable block; only the added hitch bits force the read onto the
  // slow path, which is what the message complains about.
  Locator::Of(hitchedFast).SetFlagsAndClass(Locator::Of(hitchedFast).FlagsAndClass() | Locator::hitchesMask);
  // The messages name a locator by its address, not by the reference used to reach it. The message
  // about the indexical prints both: the indexical's reference and the address of the locator it
  // leads to.
  auto address = [](RAMReference object) { return LocatorAddressOf(object).Value(); };
  auto text = [](const char* format, auto... values) {
    char line[200];
    std::snprintf(line, sizeof line, format, values...);
    return std::string(line);
  };

  // The accesses run in every build, so they must at least return without harm where no messages
  // are expected. The slow locator is both read and written, to tell the two wordings apart.
  ReadWordField(deleted, 0);
  ReadWordField(indexical, 0);
  ReadReferenceField(slow, 0);
  ReadBitField(unknown, 0, 1);
  WriteByteField(bad, 0, 1);
  ReadHalfwordField(hitchedFast, 0);
  WriteClassSelectorField(slow, 0, ClassNumber(3));
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains(text("tried to read word from deleted locator 0x%08X", address(deleted))));
    EXPECT_TRUE(DebugLogContains(text("tried to read word from indexical 0x%08X that leads to deleted locator 0x%08X",
                                      indexical.Value(), address(deleted))));
    EXPECT_TRUE(DebugLogContains(text("tried to read reference from slow locator 0x%08X -- probably a bad locator "
                                      "since slow locators are not implemented",
                                      address(slow))));
    EXPECT_TRUE(DebugLogContains(text("tried to read single bit from unknown type of unattached locator 0x%08X -- "
                                      "probably a bad locator unless someone added a new type",
                                      address(unknown))));
    EXPECT_TRUE(DebugLogContains(text("tried to write byte into bad locator 0x%08X", address(bad))));
    EXPECT_TRUE(DebugLogContains(text("tried to read halfword from fast locator 0x%08X -- read hitch bit should not "
                                      "be set on this locator",
                                      address(hitchedFast))));
    EXPECT_TRUE(DebugLogContains(text("tried to write class number into slow locator 0x%08X", address(slow))));
  }
}

TEST_F(FieldAccessorsTest, TheSlowReadOfAnIndexicalAsItsOwnTargetIsAnInternalError) {
  RAMReference indexical = fields.Objects().NewIndexical(nilObject);
  // The last argument is the already followed target. Passing the indexical itself there imitates
  // a caller that forgot to follow it; the read must answer 0 and log the error, not use the
  // indexical's data as a block address.
  EXPECT_EQ(InternalReadField(FieldType::kWord, indexical, 0, 0, indexical), 0u);
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("internal error: tried to read word from indirect locator, but didn't dereference it"));
  }
}

TEST_F(FieldAccessorsTest, SameValueWritesToACommittedObjectMakeNoShadow) {
  RAMReference object = fields.NewCommitted(kObjectLength);
  Address before = FieldsOf(object);
  // Stored through Board and not through an accessor, since an accessor's write of a new value
  // would itself make the shadow this test counts.
  Board::Store32(before + 4, 77);
  for (const FieldCase& field : kFields) {
    SCOPED_TRACE(field.name);
    // Reads each field and writes the same value back, 77 for the word at offset 4. The accessors
    // must compare before they ask for a shadow, or the list of calls would not stay empty.
    WriteField(field.type, object, field.offset, field.bit, ReadField(field.type, object, field.offset, field.bit));
  }
  EXPECT_TRUE(fields.shadowCalls.empty());
  EXPECT_EQ(Locator::Of(object).Generation(), Locator::kGenerationCommitted);

  WriteWordField(object, 4, 78);
  ASSERT_EQ(fields.shadowCalls.size(), 1u);
  EXPECT_EQ(fields.shadowCalls[0].operation, kShadowObjectOperation.Value());
  EXPECT_EQ(fields.shadowCalls[0].object, object);
  // The write went to the shadow, whose address was read after the call.
  EXPECT_NE(FieldsOf(object), before);
  EXPECT_EQ(Board::Load32(FieldsOf(object) + 4), 78u);
  // The committed block keeps 77, which is the version an abort would need.
  EXPECT_EQ(Board::Load32(before + 4), 77u);
  EXPECT_EQ(Locator::Of(object).Generation(), Locator::kGenerationUncommitted);
  // The object is uncommitted by now, so a further change goes straight into the existing shadow
  // and the count stays at 1.
  WriteWordField(object, 4, 79);
  EXPECT_EQ(fields.shadowCalls.size(), 1u);
}

TEST_F(FieldAccessorsTest, IDsStoredInROMReadAsUsableAndWritingThemBackChangesNothing) {
  fields.Objects().InstallNativeHeap(1u << 16);
  ROMVolumeRoster rom = LinkROMWindowRoster();
  const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {};
  rom.SetUpRosterMaps(1, 0, 4, setups, 0);
  const Address ramPage(0x01010000);
  const ROMVolumeRoster::PageMappingRecord page = {1, ramPage, Board::kROMImage.base, 1};
  rom.SetUpPageIndirections(&page, 1);
  // Ties the class ID stored in ROM, 0xFFFFFFFC, to the class number 900 that a read has to
  // answer.
  rom.AddDomesticClass(ClassID(0u - 4), ClassNumber(900), 1);

  RAMReference object = fields.Objects().NewROMObject(kFieldsClass, kObjectLength);
  // Marks the ROM object as an original, so that a real change must ask for a shadow.
  Locator::Of(object).SetPristine();
  const Address inROM = FieldsOf(object);
  Board::Store32(inROM + 4, 0u - 4);        // class ID -4
  Board::Store32(inROM + 8, 0x80000000 | (5u << 3) | 1);  // page 0, locator 5
  // The stored form is 0x80000029. Page 0 maps to 0x01010000, and locator 5 lies 4 + 5 * 8 = 44
  // bytes into it, so the usable reference is 0x0101002C.
  const RAMReference usable(ramPage.Value() + 4 + 5 * 8);
  EXPECT_EQ(ReadReferenceField(object, 8), usable);
  EXPECT_EQ(ReadClassSelectorField(object, 4), ClassNumber(900));

  // The values differ bit for bit from what ROM holds, yet mean the same. The comparison must use
  // the converted form; comparing raw words would make a needless shadow.
  WriteReferenceField(object, 8, usable);
  WriteClassSelectorField(object, 4, ClassNumber(900));
  EXPECT_TRUE(fields.shadowCalls.empty());
  EXPECT_EQ(Locator::Of(object).Generation(), Locator::kGenerationPristine);
  EXPECT_EQ(Board::Load32(inROM + 8), 0x80000000u | (5u << 3) | 1);

  WriteReferenceField(object, 8, object);
  ASSERT_EQ(fields.shadowCalls.size(), 1u);
  EXPECT_EQ(ReadReferenceField(object, 8), object);
  // The changed reference lives in the shadow, and the ROM word keeps its stored form.
  EXPECT_EQ(Board::Load32(inROM + 8), 0x80000000u | (5u << 3) | 1);
}

TEST_F(FieldAccessorsTest, ObservedObjectsAreNoticedOncePerDifferingWrite) {
  RAMReference object = fields.Objects().NewObject(kFieldsClass, kObjectLength, BlockHeaderBits::observedMask);
  // Without the hitch the writes would bypass the notice code, and the count of 0 after the first
  // write would prove nothing.
  ASSERT_TRUE(Locator::Of(object).WriteHitch());
  // The new object already holds 0 here, so this write changes nothing and must send no notice.
  WriteWordField(object, 0, 0);
  EXPECT_EQ(gChangeNotices.count, 0u);
  WriteWordField(object, 0, 5);
  EXPECT_EQ(gChangeNotices.count, 1u);
  EXPECT_EQ(gChangeNotices.lastObject, object);
  EXPECT_EQ(ReadWordField(object, 0), 5u);
}

TEST_F(FieldAccessorsTest, SharedAndWriteProtectedObjectsDropWrites) {
  uint32_t shared = uint32_t(objectIsShared) << BlockHeaderBits::sharingStatePos;
  // Each flag is tried alone, so each must block writes without help from the other. A stored bit
  // 1 would make the byte at offset 4 read 2.
  for (uint32_t flags : {shared, BlockHeaderBits::prohibitWritesMask}) {
    RAMReference object = fields.Objects().NewObject(kFieldsClass, kObjectLength, flags);
    WriteWordField(object, 0, 9);
    WriteBitField(object, 4, 1, 1);
    EXPECT_EQ(ReadWordField(object, 0), 0u);
    EXPECT_EQ(ReadByteField(object, 4), 0u);
  }
}

TEST_F(FieldAccessorsTest, ValuesThatAreNoReferencesAreNeverFollowed) {
  // Not locator addresses, an indexical to one, and a chain that loops.
  RAMReference looped = fields.Objects().NewIndexical(nilObject);
  // The loop can be closed only after the indexical exists, because its target is its own
  // reference. An accessor that followed the chain without a limit would hang here.
  Locator::Of(looped).SetData(looped.Value());
  RAMReference toBad = fields.Objects().NewIndexical(RAMReference(0x80000004));
  for (RAMReference value : {RAMReference(0x1000), RAMReference(0xFFFFFFFC), toBad, looped}) {
    EXPECT_EQ(ReadWordField(value, 0), 0u);
    WriteWordField(value, 0, 1);
    EXPECT_EQ(ReadBitField(value, 0, 0), 0u);
  }
}

TEST_F(FieldAccessorsTest, StoringAnEphemeralReferenceIsReported) {
  RAMReference ephemeral = fields.Objects().NewObject(kFieldsClass, 8, BlockHeaderBits::ephemeralMask);
  RAMReference observed = fields.Objects().NewObject(kFieldsClass, 8, BlockHeaderBits::observedMask);
  // The store still takes place, as the next read shows; the ephemeral target is only reported.
  // The holder is observed so that the write takes the hitch path.
  WriteReferenceField(observed, 0, ephemeral);
  EXPECT_EQ(ReadReferenceField(observed, 0), ephemeral);
  // Compares in both directions: the message must appear in a simulator build and must be absent
  // from any other.
  EXPECT_EQ(DebugLogContains("can't store ephemeral reference"), kSimulatorBuild);
}

TEST_F(FieldAccessorsTest, MixinFieldsLieWhereTheClassPutsTheMixin) {
  fields.world.DefineClass(kFieldsClass, {.precedence = {1}, .mixinOffsets = {{ClassNumber(9), 8}}});
  fields.world.DefineClass(ClassNumber(801), {.precedence = {1}});
  RAMReference object = fields.Objects().NewObject(kFieldsClass, kObjectLength);
  RAMReference indexical = fields.Objects().NewIndexical(object);
  // The offset counts from the start of the mixin, which this class puts at 8, so field offset 4
  // is object offset 12. Writing through the indexical shows that the class consulted is that of
  // the object at its end.
  WriteMixinField(FieldType::kWord, indexical, 4, 0, 0xCAFE, ClassNumber(9));
  EXPECT_EQ(ReadWordField(object, 12), 0xCAFEu);
  EXPECT_EQ(ReadMixinField(FieldType::kWord, object, 4, 0, ClassNumber(9)), 0xCAFEu);
  Board::Store8(FieldsOf(object) + 8, 0x80);
  EXPECT_EQ(ReadMixinField(FieldType::kBit, object, 0, 7, ClassNumber(9)), 1u);

  RAMReference plain = fields.Objects().NewObject(ClassNumber(801), kObjectLength);
  // Class 801 is defined without the mixin. An existing object whose class lacks it is a failure
  // that Try catches, unlike the empty holders below, which answer 0.
  RAMReference failure = Try([&] { ReadMixinField(FieldType::kWord, plain, 0, 0, ClassNumber(9)); });
  EXPECT_EQ(failure, iCannotFindMixin);
  // Nil and locators without an object answer 0 without looking for the mixin.
  EXPECT_EQ(ReadMixinField(FieldType::kWord, nilObject, 0, 0, ClassNumber(9)), 0u);
  RAMReference deleted = fields.Objects().NewUnattached(Locator::kDeleted);
  EXPECT_EQ(ReadMixinField(FieldType::kWord, deleted, 0, 0, ClassNumber(9)), 0u);
}

}  // namespace
