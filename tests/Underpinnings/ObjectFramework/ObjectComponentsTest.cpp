#include "Underpinnings/ObjectFramework/ObjectComponents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "PersistentClusterWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

using namespace persistent_test;

// A class whose fixed words hold one of each component format, and one of
// no format between them.
constexpr ClassNumber kFormattedClass{1392};
const std::vector<WordFormat> kFixedFormats = {strongObjectWord, classNumberWord, operationNumberWord, integerWord,
                                               weakObjectWord,   intrinsicNumberWord, unstructuredWord};
constexpr uint32_t kFixedSize = 7 * 4;

// What the ROM volume stores and what its maps make of it.
constexpr uint32_t kDomesticReference = 0x80000000 | (5u << 3) | 1;  // page 0, locator 5
const Address kRAMPage(0x01010000);
const uint32_t kUsableReference = kRAMPage.Value() + 4 + 5 * 8;
constexpr uint32_t kClassID = 0u - 4;
constexpr uint32_t kUsableClass = 900;
constexpr uint32_t kOperationID = 0x80000003;  // the fourth domestic operation
constexpr uint32_t kOperationBase = 0x3000;
constexpr uint32_t kIntrinsicID = 0x80000001;
constexpr uint32_t kIntrinsicBase = 0x500;

// The list header words: format in bits 24-27, count in bits 0-23.
constexpr uint32_t ListHeader(uint32_t format, uint32_t count) { return format << 24 | count; }

// One ROM object as the volume stores it, written out word by word: the
// fixed words, a list of three references, and a trailing word.
const std::vector<uint32_t> kROMWords = {
    kDomesticReference, kClassID, kOperationID, 0xFFFFFFF0, 0, kIntrinsicID, 0,
    ListHeader(strongObjectWord, 3), kDomesticReference, 0, 0x00002004, 0xCAFEF00D};
// The same after the copy is made usable: only volume-relative component
// words change; 0, non-negative references and an integer stay.
const std::vector<uint32_t> kUsableWords = {
    kUsableReference, kUsableClass, kOperationBase + 3, 0xFFFFFFF0, 0, kIntrinsicBase + 1, 0,
    ListHeader(strongObjectWord, 3), kUsableReference, 0, 0x00002004, 0xCAFEF00D};

class ObjectComponentsTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  ObjectComponentsTest() {
    world.classes.World().InstallNativeHeap(1u << 16);
    rom = LinkROMWindowRoster();
    const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {
        {8, ComponentNumber(kOperationBase), 0}, {0, ComponentNumber(), 0}, {4, ComponentNumber(kIntrinsicBase), 0}};
    rom.SetUpRosterMaps(1, 0, 4, setups, 0);
    const ROMVolumeRoster::PageMappingRecord page = {1, kRAMPage, Board::kROMImage.base, 1};
    rom.SetUpPageIndirections(&page, 1);
    rom.AddDomesticClass(ClassID(kClassID), ClassNumber(kUsableClass), 1);
    world.classes.DefineClass(kFormattedClass, {.precedence = {1}});
    SetFixedFormat(kFormattedClass, kFixedFormats);
  }
  ~ObjectComponentsTest() override { DeleteAllVolumeRosters(); }

  // A ROM block in the ROM window holding the words, its extra part a list.
  Address NewROMBlock(const std::vector<uint32_t>& words, uint32_t flags = BlockHeaderBits::extraIsListMask) {
    Address block = Board::kROMImage.base + 0x1000 + 0x200 * nROMBlocks;
    Address data = InitMovableBlock(block, uint32_t(words.size()) * 4, flags,
                                    RAMReference(kSlowOffset + 8 * nROMBlocks));
    ++nROMBlocks;
    for (size_t i = 0; i < words.size(); ++i) Board::Store32(data + 4 * uint32_t(i), words[i]);
    return data;
  }
  // A RAM object of the class holding the words, its extra part a list.
  RAMReference NewRAMObject(const std::vector<uint32_t>& words, ClassNumber classNumber = kFormattedClass) {
    RAMReference object = world.AddObject(plain, uint32_t(words.size()) * 4, classNumber);
    Address data = Locator::Of(object).BlockPointer();
    CommonHeader::OfData(data).SetExtraIsListBlock(true);
    for (size_t i = 0; i < words.size(); ++i) Board::Store32(data + 4 * uint32_t(i), words[i]);
    return object;
  }
  static std::vector<uint32_t> Words(Address data, size_t n) {
    std::vector<uint32_t> words;
    for (size_t i = 0; i < n; ++i) words.push_back(Board::Load32(data + 4 * uint32_t(i)));
    return words;
  }
  static Address DataOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

  // A ROM original of the persistent cluster: its public locator (kind 3,
  // pristine) leads to the ROM block, whose slow locator lies in the ROM
  // heap.
  RAMReference NewROMOriginal(ClassNumber classNumber, Address romData) {
    uint32_t index = nROMBlocks - 1;
    Locator slow(Board::kROMImage.base + kSlowOffset + 8 * index);
    slow.SetFlagsAndClass(classNumber.Value() | (Locator::kFastDispatchedROMSlow << Locator::kindPos) |
                          (Locator::kGenerationPristine << Locator::generationPos) | Locator::hitchesMask);
    slow.SetData(romData - Board::kROMImage.base);
    RAMReference object = NewObject(0);
    Commit();
    world.heap.DestroyRelocatableBlock(object);
    Locator::Of(object).SetFlagsAndClass(classNumber.Value() | (Locator::kFastDispatchedROM << Locator::kindPos) |
                                         (Locator::kGenerationPristine << Locator::generationPos) |
                                         Locator::writeHitchMask);
    Locator::Of(object).SetData(romData.Value());
    return object;
  }

  static constexpr uint32_t kSlowOffset = 0x100;
  ROMVolumeRoster rom;
  uint32_t nROMBlocks = 0;
};

TEST_F(ObjectComponentsTest, MakingACopyUsableRewritesOnlyVolumeRelativeComponentWords) {
  Address romData = NewROMBlock(kROMWords);
  RAMReference copy = NewRAMObject(kROMWords);
  MakeROMReferencesUsable(copy, romData, DataOf(copy));
  EXPECT_EQ(Words(DataOf(copy), kROMWords.size()), kUsableWords);
  // Made usable twice: nothing more changes.
  MakeROMReferencesUsable(copy, romData, DataOf(copy));
  EXPECT_EQ(Words(DataOf(copy), kROMWords.size()), kUsableWords);

  // A list of integers holds no components: its negative words stay, as do
  // those of a copy whose "ROM" lies in no ROM volume.
  std::vector<uint32_t> integers = kROMWords;
  integers[7] = ListHeader(integerWord, 3);
  RAMReference numbers = NewRAMObject(integers);
  MakeROMReferencesUsable(numbers, NewROMBlock(integers), DataOf(numbers));
  std::vector<uint32_t> expected = kUsableWords;
  expected[7] = integers[7];
  expected[8] = kDomesticReference;
  EXPECT_EQ(Words(DataOf(numbers), integers.size()), expected);
  RAMReference outside = NewRAMObject(kROMWords);
  MakeROMReferencesUsable(outside, DataOf(outside), DataOf(outside));
  EXPECT_EQ(Words(DataOf(outside), kROMWords.size()), kROMWords);
}

TEST_F(ObjectComponentsTest, AShadowEqualsItsROMObjectExactlyWhenEveryWordSaysTheSame) {
  Address romData = NewROMBlock(kROMWords);
  {
    // Usable words where the ROM has relative ones, and the ROM's own
    // words, both say the same.
    SCOPED_TRACE("unchanged");
    RAMReference usable = NewRAMObject(kUsableWords);
    EXPECT_TRUE(ShadowEqualsROMFields(usable, DataOf(usable), romData));
    RAMReference raw = NewRAMObject(kROMWords);
    EXPECT_TRUE(ShadowEqualsROMFields(raw, DataOf(raw), romData));
  }
  struct Case {
    const char* what;
    uint32_t word;
    uint32_t value;
  };
  const Case cases[] = {
      {"another reference", 0, kUsableReference + 8},
      {"another class", 1, kUsableClass + 1},
      {"another operation", 2, kOperationBase + 4},
      {"a differing integer", 3, 0xFFFFFFF1},
      {"a reference where ROM has 0", 4, kUsableReference},
      {"another intrinsic", 5, kIntrinsicBase},
      {"a word of no format where ROM has 0", 6, 1},
      {"another list header", 7, ListHeader(strongObjectWord, 2)},
      {"another list element", 8, kUsableReference + 8},
      {"a list element where ROM has 0", 9, kUsableReference},
      {"a non-negative list element changed", 10, 0x0000200C},
      {"the trailing word", 11, 0xCAFEF00C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> words = kUsableWords;
    words[c.word] = c.value;
    RAMReference shadow = NewRAMObject(words);
    EXPECT_FALSE(ShadowEqualsROMFields(shadow, DataOf(shadow), romData));
  }
  // A list of integers is compared raw: its ROM words match only
  // themselves.
  std::vector<uint32_t> integers = kROMWords;
  integers[7] = ListHeader(integerWord, 3);
  Address romIntegers = NewROMBlock(integers);
  std::vector<uint32_t> same = kUsableWords;
  same[7] = integers[7];
  same[8] = kDomesticReference;
  RAMReference shadow = NewRAMObject(same);
  EXPECT_TRUE(ShadowEqualsROMFields(shadow, DataOf(shadow), romIntegers));
  same[8] = kUsableReference;
  shadow = NewRAMObject(same);
  EXPECT_FALSE(ShadowEqualsROMFields(shadow, DataOf(shadow), romIntegers));
  // Without the list flag the list's words are trailing bytes, compared raw.
  Address romNoList = NewROMBlock(kROMWords, 0);
  shadow = NewRAMObject(kUsableWords);
  EXPECT_FALSE(ShadowEqualsROMFields(shadow, DataOf(shadow), romNoList));
  std::vector<uint32_t> fixedUsable = kUsableWords;
  fixedUsable.resize(kFixedSize / 4);
  std::vector<uint32_t> rest(kROMWords.begin() + kFixedSize / 4, kROMWords.end());
  fixedUsable.insert(fixedUsable.end(), rest.begin(), rest.end());
  shadow = NewRAMObject(fixedUsable);
  EXPECT_TRUE(ShadowEqualsROMFields(shadow, DataOf(shadow), romNoList));
}

// The persistent cluster's side: a ROM original shadowed gets usable
// words, and once changed back it is found identical to ROM again when
// identical shadows are removed to make room. The commit compares bytes
// only, so it keeps the copy as committed whether the change went back
// before it or after an earlier commit.
TEST_F(ObjectComponentsTest, AShadowedROMOriginalHoldsUsableWordsAndIsDroppedWhenChangedBack) {
  Address romData = NewROMBlock(kROMWords);
  RAMReference object = NewROMOriginal(kFormattedClass, romData);
  ShadowTable_MakeRoomForEntry(Pristine());
  uint32_t freeBefore = world.heap.FreeSpace();
  auto expectTheOriginal = [&] {
    Locator locator = Locator::Of(object);
    EXPECT_EQ(locator.Kind(), Locator::kFastDispatchedROM);
    EXPECT_EQ(locator.Generation(), Locator::kGenerationPristine);
    EXPECT_EQ(locator.Data(), romData.Value());
    EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
    EXPECT_GE(world.heap.FreeSpace(), freeBefore);
    ExpectTablesSound();
  };
  WriteWordField(object, 12, 7);  // the integer word
  ASSERT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedRAM);
  std::vector<uint32_t> expected = kUsableWords;
  expected[3] = 7;
  EXPECT_EQ(Words(DataOf(object), kROMWords.size()), expected);
  EXPECT_EQ(Words(romData, kROMWords.size()), kROMWords);  // ROM untouched
  EXPECT_EQ(ReadReferenceField(object, 0), RAMReference(kUsableReference));
  WriteWordField(object, 12, 0xFFFFFFF0);
  Commit();
  EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
  EXPECT_EQ(Send(cluster, kRemoveIdenticalShadowsOperation, 0xFFFFFFFFu, 0u), 0u);
  expectTheOriginal();

  WriteWordField(object, 12, 7);
  Commit();
  WriteWordField(object, 12, 0xFFFFFFF0);
  Commit();
  EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
  EXPECT_EQ(Send(cluster, kRemoveIdenticalShadowsOperation, 0xFFFFFFFFu, 0u), 0u);
  expectTheOriginal();
}

// Through the field accessors: the usable form of a ROM word written back
// changes nothing and makes no shadow; another value shadows the original,
// and the shadow's other words then read as the same usable values.
TEST_F(ObjectComponentsTest, WritingTheUsableFormOfAROMWordBackMakesNoShadow) {
  Address romData = NewROMBlock(kROMWords);
  RAMReference object = NewROMOriginal(kFormattedClass, romData);
  WriteReferenceField(object, 0, RAMReference(kUsableReference));
  WriteClassSelectorField(object, 4, ClassNumber(kUsableClass));
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedROM);
  EXPECT_EQ(Generation(object), Locator::kGenerationPristine);
  EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
  WriteReferenceField(object, 0, object);
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_TRUE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
  EXPECT_EQ(ReadReferenceField(object, 0), object);
  EXPECT_EQ(ReadClassSelectorField(object, 4), ClassNumber(kUsableClass));
  EXPECT_EQ(ReadReferenceField(object, 16), nilObject);
  EXPECT_EQ(Board::Load32(romData), kDomesticReference);  // ROM untouched
}

// The copy is made usable after the atomic write that shadows the object:
// a cut anywhere, among those stores too, is aborted back to the ROM
// original, and a shadow that finished holds the usable words.
TEST_F(ObjectComponentsTest, AShadowCutWhileItsCopyIsMadeUsableIsAbortedToTheROMOriginal) {
  Address romData = NewROMBlock(kROMWords);
  RAMReference object = NewROMOriginal(kFormattedClass, romData);
  std::vector<std::byte> image = Snapshot();
  SweepPowerLosses([&] { Restore(image); }, [&] { Send(cluster, kShadowObjectOperation, object.Value()); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     if (finished) {
                       EXPECT_EQ(Words(DataOf(object), kROMWords.size()), kUsableWords);
                     }
                     Reboot();
                     Locator locator = Locator::Of(object);
                     EXPECT_EQ(locator.Kind(), Locator::kFastDispatchedROM);
                     EXPECT_EQ(locator.Generation(), Locator::kGenerationPristine);
                     EXPECT_EQ(locator.Data(), romData.Value());
                     EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
                     ExpectTablesSound();
                     EXPECT_EQ(world.heap.CheckConsistency(2), 0u);
                   });
}

// MoveMemoryBlock of a tracked class: it copies its own bytes, as the
// default of a tracking object does, and records the call.
struct MoveCall {
  uint32_t source, destination, length;
};
std::vector<MoveCall> gMoves;
ArgumentWord MoveItself(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  MoveCall call{uint32_t(arguments.words[0]), uint32_t(arguments.words[1]), uint32_t(arguments.words[2])};
  gMoves.push_back(call);
  for (uint32_t offset = 0; offset < call.length; offset += 8)
    Board::CopyDoubleWord(Address(call.source + offset), Address(call.destination + offset));
  return 0;
}

TEST_F(ObjectComponentsTest, ATrackedROMOriginalCopiesItselfOnceDispatchIsOn) {
  constexpr ClassNumber kTrackedClass{1393};
  constexpr CodeWord kMoveCode = SystemCode(4481);
  NativeCodeTable::RegisterSystemRoutine(kMoveCode, &MoveItself);
  world.classes.DefineClass(kTrackedClass,
                            {.precedence = {1}, .operations = {NativeEntry(kMoveMemoryBlockOperation.Value(), kMoveCode)}});
  SetFixedFormat(kTrackedClass, kFixedFormats);
  ASSERT_TRUE(ClassReadyForDispatching(kTrackedClass));
  struct Case {
    const char* what;
    SystemBringupStage stage;
    bool compacting;
    bool movesItself;
  };
  const Case cases[] = {
      {"before dispatch", SystemBringupStage::kInitial, false, false},
      {"dispatch on", SystemBringupStage::kLimitedSystemDispatch, false, true},
      {"during locator compaction", SystemBringupStage::kLimitedSystemDispatch, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    BringupStage::SetSystemStage(c.stage);
    inLocatorCompaction = c.compacting ? 1 : 0;
    gMoves.clear();
    Address romData = NewROMBlock(kROMWords, BlockHeaderBits::extraIsListMask | BlockHeaderBits::trackedMask);
    RAMReference object = NewROMOriginal(kTrackedClass, romData);
    Send(cluster, kShadowObjectOperation, object.Value());
    inLocatorCompaction = 0;
    Address data = DataOf(object);
    EXPECT_TRUE(CommonHeader::OfData(data).Tracked());
    ASSERT_EQ(gMoves.size(), c.movesItself ? 1u : 0u);
    if (c.movesItself) {
      EXPECT_EQ(gMoves[0].source, romData.Value());
      EXPECT_EQ(gMoves[0].destination, data.Value());
      EXPECT_EQ(gMoves[0].length, uint32_t(kROMWords.size()) * 4);
    }
    // Either way the copy holds the ROM's contents, made usable.
    EXPECT_EQ(Words(data, kROMWords.size()), kUsableWords);
  }
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
}

TEST_F(ObjectComponentsTest, AROMOriginalInTheObservedListIsShadowedObserved) {
  for (bool observed : {false, true}) {
    SCOPED_TRACE(observed);
    RAMReference object = NewROMOriginal(kFormattedClass, NewROMBlock(kROMWords));
    InstallObservingLists();
    RAMReference observer = world.classes.World().NewObject(kFormattedClass, 8);
    if (observed) Object_Observe(observer, kFormattedClass, object, true);
    EXPECT_FALSE(CommonHeader::OfData(DataOf(object)).Observed());  // a ROM block carries no flag
    EXPECT_EQ(Object_IsObserved(object), observed);
    Send(cluster, kShadowObjectOperation, object.Value());
    EXPECT_EQ(CommonHeader::OfData(DataOf(object)).Observed(), observed);
    EXPECT_EQ(Locator::Of(object).WriteHitch(), observed);  // uncommitted: only Observed needs it
    EXPECT_EQ(Object_IsObserved(object), observed);
    uint32_t notices = gChangeNotices.count;
    WriteWordField(object, 12, 1);
    EXPECT_EQ(gChangeNotices.count, notices + (observed ? 1 : 0));
    Object_Observe(observer, kFormattedClass, object, false);
    EXPECT_FALSE(InObservedList(object));
    ResetObservingLists();
  }
}

}  // namespace
