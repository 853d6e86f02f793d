#include "Underpinnings/Kernel/ObjectList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ListWorld.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

constexpr ClassNumber kThingClass{700};
constexpr ClassNumber kDenseListClass{701};  // an ObjectList whose Dense answers true
constexpr CodeWord kDestroyCode = SystemCode(4210);

RAMReference Call(IntrinsicNumber intrinsic, uint32_t first = 0) {
  return RAMReference(uint32_t(Intrinsic(intrinsic, first)));
}

// The stand-in for Destroy: records the object and takes it out of its
// cluster, so that it no longer has an object.
std::vector<uint32_t> destroyed;
RAMReference destroyCluster;
ArgumentWord RecordDestroy(ArgumentWord object, const ArgumentWords&, uint32_t) {
  destroyed.push_back(uint32_t(object));
  ObjectMethod(destroyCluster.Value(), kRemoveObjectOperation, Arguments(object));
  return 0;
}

class ObjectListTest : public ::testing::Test, public ListWorld {
 protected:
  ObjectListTest() {
    world.classes.DefineClass(kThingClass, {.precedence = {1}});
    world.classes.DefineClass(kDenseListClass,
                              {.precedence = {20, 81, 65, 486, 1}, .operations = {NativeEntry(0xf89, MethodCode<1>())}});
    for (ClassNumber k : {kObjectListClass, kDenseListClass}) world.SetFixedWords(k, 0);
    world.SetFixedWords(kThingClass, 2);
    cluster = world.NewCluster();
    gCurrentCluster = transientCluster = destroyCluster = cluster;
    EnterListExceptions();
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, &RecordDestroy);
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    destroyed.clear();
  }
  ~ObjectListTest() override {
    destroyCluster = nilObject;
    DeleteAllVolumeRosters();
  }

  RAMReference Thing() { return world.AddObject(cluster, 8, kThingClass); }
  RAMReference NewList() { return Call(kNewListIntrinsic); }
  RAMReference ListOf(const std::vector<RAMReference>& elements, RAMReference list = nilObject) {
    if (list.IsNil()) list = NewList();
    for (RAMReference e : elements) Send(list, kAddLastOperation, e.Value());
    return list;
  }
  std::vector<uint32_t> Elements(RAMReference list) {
    std::vector<uint32_t> words;
    for (uint32_t i = 1; i <= Send(list, kCountOperation); ++i) words.push_back(Send(list, kAtOperation, i));
    return words;
  }
  uint32_t HeaderWord(RAMReference list) { return Board::Load32(FixedListHeaderWord(list)); }

  RAMReference cluster;
};

using Words = std::vector<uint32_t>;

TEST_F(ObjectListTest, PopOnAnEmptyListAnswersNilAndPushThenPopGivesThePushedObject) {
  RAMReference list = NewList();
  EXPECT_TRUE(RAMReference(Send(list, kPopOperation)).IsNil());
  EXPECT_EQ(Send(list, kCountOperation), 0u);
  RAMReference a = Thing(), b = Thing();
  Send(list, kPushOperation, a.Value());
  Send(list, kPushOperation, b.Value());
  EXPECT_EQ(Send(list, kPopOperation), b.Value());
  EXPECT_EQ(Elements(list), Words{a.Value()});
}

TEST_F(ObjectListTest, InsertionOperationsPlaceTheReferenceAsTheirIndexSays) {
  RAMReference a = Thing(), b = Thing(), c = Thing(), d = Thing();
  RAMReference list = ListOf({a, b});
  Send(list, kAddFirstOperation, c.Value());
  Send(list, kAddAtOperation, 2, d.Value());
  EXPECT_EQ(Elements(list), (Words{c.Value(), d.Value(), a.Value(), b.Value()}));
  Send(list, kReplaceAtOperation, 4, c.Value());
  Send(list, kAddUniqueOperation, a.Value());  // already there
  Send(list, kAddToOperation, a.Value());      // appended regardless
  EXPECT_EQ(Elements(list), (Words{c.Value(), d.Value(), a.Value(), c.Value(), a.Value()}));
  // The words are the references in memory order behind a format-13 header.
  EXPECT_EQ(HeaderWord(list), 0x0D000005u);
  EXPECT_EQ(Board::Load32(Object_PeekExtra(list)), c.Value());
  // At out of range answers nil without a warning.
  RAMReference warned = CatchException(iCannotFindIndex, [&] {
    EXPECT_EQ(Send(list, kAtOperation, 0), 0u);
    EXPECT_EQ(Send(list, kAtOperation, 6), 0u);
  });
  EXPECT_TRUE(warned.IsNil());
}

TEST_F(ObjectListTest, RemoveTakesOnlyTheFirstOccurrenceAndWarnsWhenTheObjectIsAbsent) {
  RAMReference a = Thing(), b = Thing(), absent = Thing();
  RAMReference list = ListOf({b, a, b, a});
  Send(list, kRemoveOperation, a.Value());
  EXPECT_EQ(Elements(list), (Words{b.Value(), b.Value(), a.Value()}));

  RAMReference caught = CatchException(iCannotFindElement, [&] { Send(list, kRemoveOperation, absent.Value()); });
  EXPECT_EQ(caught, iCannotFindElement);
  EXPECT_EQ(Elements(list), (Words{b.Value(), b.Value(), a.Value()}));
  // Uncaught, the warning returns and nothing changes.
  Send(list, kRemoveOperation, absent.Value());
  EXPECT_EQ(Send(list, kCountOperation), 3u);
}

TEST_F(ObjectListTest, EphemeralObjectsAreNeverFoundThoughTheListHoldsThem) {
  RAMReference ephemeral = Call(kNewEphemeralListIntrinsic);
  ASSERT_TRUE(Object_IsEphemeral(ephemeral));
  EXPECT_FALSE(Object_IsEphemeral(nilObject));
  RAMReference list = ListOf({Thing(), ephemeral});
  EXPECT_EQ(Send(list, kFindAfterOperation, ephemeral.Value(), 0), 0u);
  EXPECT_EQ(Send(list, kSearchOperation, ephemeral.Value()), 0u);
  // The raw search still sees the word.
  std::array<uint8_t, 4> bytes{uint8_t(ephemeral.Value() >> 24), uint8_t(ephemeral.Value() >> 16),
                               uint8_t(ephemeral.Value() >> 8), uint8_t(ephemeral.Value())};
  EXPECT_EQ(Send(list, kFindElementAfterOperation, bytes.data(), 0), 2u);
}

TEST_F(ObjectListTest, FindElementAfterBeyondTheCountWarnsWithCannotFindIndex) {
  RAMReference a = Thing();
  RAMReference list = ListOf({a});
  RAMReference caught = CatchException(iCannotFindIndex, [&] { Send(list, kFindAfterOperation, a.Value(), 2); });
  EXPECT_EQ(caught, iCannotFindIndex);
  EXPECT_EQ(Send(list, kFindAfterOperation, a.Value(), 1), 0u);  // after = count: nothing left, no warning
  EXPECT_EQ(Send(list, kSearchOperation, 0), 0u);  // nil is searched like any word
  Send(list, kAddLastOperation, 0);
  EXPECT_EQ(Send(list, kSearchOperation, 0), 2u);
}

TEST_F(ObjectListTest, DestroyContentsDestroysADuplicateOnceAndRemovesEveryWord) {
  RAMReference a = Thing(), b = Thing();
  RAMReference list = ListOf({a, b, a, nilObject});
  Send(list, kDestroyContentsOperation);
  EXPECT_EQ(Send(list, kCountOperation), 0u);
  // From the last element to the first; nil and the second a have no object.
  EXPECT_EQ(destroyed, (Words{a.Value(), b.Value()}));
}

TEST_F(ObjectListTest, RemoveInvalidEntriesKeepsIndexicalsWhoseObjectIsGone) {
  RAMReference live = Thing(), gone = Thing(), target = Thing();
  RAMReference indexical = world.classes.World().NewIndexical(target);
  RAMReference list = ListOf({live, gone, nilObject, indexical});
  ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(gone.Value()));
  ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(target.Value()));
  ASSERT_FALSE(Object_HasObject(indexical.Value()));
  Send(list, kRemoveInvalidEntriesOperation);
  EXPECT_EQ(Elements(list), (Words{live.Value(), indexical.Value()}));
}

TEST_F(ObjectListTest, MakeValidRemovesStaleWordsOnlyFromADenseList) {
  RAMReference a = Thing();
  const Words stored = {a.Value(), 0, 0x80000109u, 0x00001003u};
  for (ClassNumber k : {kObjectListClass, kDenseListClass}) {
    RAMReference list(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(0))));
    for (uint32_t w : stored) Send(list, kAddLastOperation, w);
    Send(list, kMakeValidOperation);
    Words raw;
    for (uint32_t i = 1; i <= Send(list, kCountOperation); ++i) raw.push_back(Board::Load32(Object_PeekExtra(list) + 4 * (i - 1)));
    EXPECT_EQ(raw, k == kDenseListClass ? Words{a.Value()} : stored) << k.Value();
  }
}

TEST_F(ObjectListTest, OwnershipIsTheWordFormatAndSurvivesEmptying) {
  RAMReference owning = NewList();
  EXPECT_EQ(Send(owning, kOwnsElementsOperation), 1u);
  EXPECT_TRUE(FixedListHeaderWord(owning).IsNil());

  RAMReference weak = Call(kNewNonOwningListIntrinsic);
  EXPECT_EQ(Send(weak, kOwnsElementsOperation), 0u);
  ASSERT_FALSE(FixedListHeaderWord(weak).IsNil());  // marked although empty
  EXPECT_EQ(HeaderWord(weak), 0x0E000000u);
  Send(weak, kAddLastOperation, Thing().Value());
  Send(weak, kClearOperation);
  Send(weak, kStabilizeOperation);
  EXPECT_EQ(Send(weak, kOwnsElementsOperation), 0u);

  // Switching keeps the count and the class bits.
  Send(weak, kAddLastOperation, Thing().Value());
  Board::Store32(FixedListHeaderWord(weak), 0xAE000001u);
  Send(weak, kSetOwnsElementsOperation, 1);
  EXPECT_EQ(HeaderWord(weak), 0xAD000001u);
  Send(weak, kSetOwnsElementsOperation, 1);  // unchanged
  EXPECT_EQ(HeaderWord(weak), 0xAD000001u);
}

TEST_F(ObjectListTest, AppendingAndCopyingListsKeepOrderAndUniqueness) {
  RAMReference a = Thing(), b = Thing(), c = Thing();
  RAMReference source = ListOf({a, nilObject, b, a});
  RAMReference appended = ListOf({c});
  Send(appended, kAppendListOperation, source.Value());
  EXPECT_EQ(Elements(appended), (Words{c.Value(), a.Value(), 0, b.Value(), a.Value()}));
  RAMReference unique = ListOf({b});
  Send(unique, kAppendListUniqueOperation, source.Value());
  EXPECT_EQ(Elements(unique), (Words{b.Value(), a.Value(), 0}));
  RAMReference choices = NewList();
  Send(source, kMakeChoiceListOperation, choices.Value());
  EXPECT_EQ(Elements(choices), (Words{a.Value(), b.Value(), a.Value()}));

  RAMReference copy = Call(kCopyListIntrinsic, source.Value());
  EXPECT_EQ(Elements(copy), Elements(source));
  EXPECT_EQ(Send(copy, kOwnsElementsOperation), 0u);
  EXPECT_TRUE(Object_IsEphemeral(copy));
}

TEST_F(ObjectListTest, EphemeralListsGoBackToThePoolWhenTheirActorsAreRecycled) {
  RAMReference actor = Thing(), other = Thing();
  currentActor = actor;
  RAMReference first = Call(kNewEphemeralListIntrinsic);
  Send(first, kAddLastOperation, Thing().Value());
  currentActor = other;
  RAMReference second = Call(kNewEphemeralListIntrinsic);
  Intrinsic(kRecycleActorEphemeralsIntrinsic, actor.Value());
  currentActor = actor;
  // The pool gives the recycled list again, empty and non-owning; the
  // other actor's list stays in use.
  RAMReference again = Call(kNewEphemeralListIntrinsic);
  EXPECT_EQ(again, first);
  EXPECT_EQ(Send(again, kCountOperation), 0u);
  EXPECT_EQ(Send(again, kOwnsElementsOperation), 0u);
  RAMReference fresh = Call(kNewEphemeralListIntrinsic);
  EXPECT_NE(fresh, second);
  EXPECT_NE(fresh, first);
  currentActor = nilObject;
}

TEST_F(ObjectListTest, InstallIntoAddsOnceAndTellsTheObject) {
  constexpr ClassNumber kInstallee{702};
  world.classes.DefineClass(kInstallee, {.precedence = {1}, .operations = {NativeEntry(0x4c, MethodCode<2>())}});
  world.SetFixedWords(kInstallee, 2);
  RAMReference object = world.AddObject(cluster, 8, kInstallee);
  RAMReference list = NewList();
  ClassWorldFixture::ClearCalls();
  Send(list, kInstallIntoOperation, object.Value());
  Send(list, kInstallIntoOperation, object.Value());
  EXPECT_EQ(Elements(list), Words{object.Value()});
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 2u);
  EXPECT_EQ(uint32_t(ClassWorldFixture::Calls()[0].receiver), object.Value());
  EXPECT_EQ(uint32_t(ClassWorldFixture::Calls()[0].arguments.words[0]), list.Value());
}

TEST_F(ObjectListTest, FindEqualIndexicalAnswersTheFoundElementOnlyWhenItIsAnIndexical) {
  constexpr ClassNumber kEqualClass{703};  // IsEqual answers true for anything
  world.classes.DefineClass(kEqualClass, {.precedence = {1}, .operations = {NativeEntry(0x498, MethodCode<1>())}});
  world.SetFixedWords(kEqualClass, 2);
  RAMReference target = world.AddObject(cluster, 8, kEqualClass);
  RAMReference indexical = world.classes.World().NewIndexical(target);
  RAMReference plain = world.AddObject(cluster, 8, kEqualClass);
  EXPECT_EQ(RAMReference(uint32_t(Intrinsic(kFindEqualIndexicalIntrinsic, ListOf({indexical}).Value(),
                                            Arguments(Thing().Value())))),
            indexical);
  EXPECT_TRUE(RAMReference(uint32_t(Intrinsic(kFindEqualIndexicalIntrinsic, ListOf({plain}).Value(),
                                              Arguments(Thing().Value()))))
                  .IsNil());
}

// A list in ROM: its words are the volume's domestic references (low bits
// 1) and imported ones (low bits 3); the RAM references sought are turned
// into those forms through the ROM roster.
class ROMObjectListTest : public ObjectListTest {
 protected:
  static constexpr uint32_t Domestic(uint32_t page, uint32_t locator) { return ROMDomesticReference(page, locator); }
  static constexpr uint32_t Foreign(uint32_t entry, uint32_t locator) { return ROMForeignReference(entry, locator); }

  ROMObjectListTest() {
    ramPages = world.classes.World().ReserveBelowHeap(512);
    rom = LinkROMWindowRosterWithOnePage(ramPages);
    imported = Thing();
    rom.AddReferenceImport(ROMReference(Foreign(0, 0)), imported, 4096, 1);
  }
  // A ROM object list of the words (the block in the ROM window).
  RAMReference ROMList(const Words& words) {
    RAMReference list = world.classes.World().NewROMObject(kObjectListClass, 4 + 4 * uint32_t(words.size()));
    Address data = DataOf(list);
    CommonHeader::OfData(data).SetExtraIsListBlock(true);
    Board::Store32(data, 0x0D000000u | uint32_t(words.size()));
    for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(data + 4 + 4 * i, words[i]);
    return list;
  }
  RAMReference DomesticTarget(uint32_t locator) { return RAMReference((ramPages + 4 + 8 * locator).Value()); }

  Address ramPages;
  ROMVolumeRoster rom;
  RAMReference imported;
};

TEST_F(ROMObjectListTest, SearchesFindRAMReferencesThroughTheDomesticAndImportedForms) {
  RAMReference list = ROMList({Domestic(0, 1), Foreign(0, 0), Domestic(0, 3), Foreign(0, 0)});
  ASSERT_EQ(Locator::Of(list).Kind(), Locator::kFastDispatchedROM);
  struct Case {
    const char* name;
    RAMReference sought;
    uint32_t after;
    uint32_t found;
  };
  const Case cases[] = {
      {"imported", imported, 0, 2},
      {"imported, after its first", imported, 2, 4},
      {"domestic before any import", DomesticTarget(1), 0, 1},
      {"domestic past an import", DomesticTarget(3), 0, 3},
      {"neither form", Thing(), 0, 0},
      {"a locator of the pages not in the list", DomesticTarget(5), 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Send(list, kFindAfterOperation, c.sought.Value(), c.after), c.found) << c.name;
  // At makes the stored words usable.
  EXPECT_EQ(Send(list, kAtOperation, 2), imported.Value());
  EXPECT_EQ(Send(list, kAtOperation, 3), DomesticTarget(3).Value());
}

TEST_F(ROMObjectListTest, AListWithoutImportedWordsNeverTranslatesTheImportedForm) {
  RAMReference list = ROMList({Domestic(0, 1), Domestic(0, 2)});
  EXPECT_EQ(Send(list, kSearchOperation, imported.Value()), 0u);
  EXPECT_EQ(Send(list, kSearchOperation, DomesticTarget(2).Value()), 2u);
}

// The early readers read a list's header and raw words through a volume
// proxy, before anything can be dispatched.
class TestVolumeProxy : public EarlyVolumeProxy {
 public:
  using EarlyVolumeProxy::EarlyVolumeProxy;
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference) override { return nilObject; }
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference) override { return nilObject; }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}
};

TEST_F(ObjectListTest, EarlyReadersGiveTheCountAndTheRawWords) {
  // A volume image of its own, away from the objects read.
  Address image = Board::kROMImage.base + 0x01000000;
  WriteTestVolumeHeader(image, {TestHeapInfo(7, {0, 0, 0, 0, 0x00C00000, 0x00C00000, 0x10000})});
  TestVolumeProxy proxy(image);
  ASSERT_TRUE(proxy.InitOK());
  RAMReference list = ListOf({Thing(), nilObject});
  Send(list, kAddLastOperation, 0x80000109u);
  EXPECT_EQ(EarlyObjectListCount(proxy, list), 3u);
  const Words expected = {0, Send(list, kAtOperation, 1), 0, 0x80000109u, 0};
  for (uint32_t index = 0; index <= 4; ++index)
    EXPECT_EQ(EarlyRawObjectListAt(proxy, list, index), expected[index]) << index;
  EXPECT_EQ(EarlyObjectListCount(proxy, NewList()), 0u);  // not marked yet
}

}  // namespace
