#include "Underpinnings/ObjectFramework/UnattachedReferences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PersistentClusterWorld.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

using namespace persistent_test;

// Holders: two reference words, an integer word and a weak reference.
constexpr ClassNumber kHolderClass{1394};
constexpr uint32_t kHolderSize = 16;

class UnattachedReferencesTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  UnattachedReferencesTest() {
    world.classes.DefineClass(kHolderClass, {.precedence = {1}});
    SetFixedFormat(kHolderClass, {strongObjectWord, strongObjectWord, integerWord, weakObjectWord});
    world.SetFixedWords(kClosedShadowedHashTableClass, 2);
  }

  RAMReference NewHolder() { return world.AddObject(cluster, kHolderSize, kHolderClass); }
  static void Hold(RAMReference holder, const std::vector<RAMReference>& words) {
    Address data = Locator::Of(holder).BlockPointer();
    for (size_t i = 0; i < words.size(); ++i) Board::Store32(data + 4 * uint32_t(i), words[i].Value());
  }
  static std::vector<uint32_t> Held(RAMReference holder) {
    Address data = Locator::Of(holder).BlockPointer();
    std::vector<uint32_t> words;
    for (uint32_t offset = 0; offset < kHolderSize; offset += 4) words.push_back(Board::Load32(data + offset));
    return words;
  }
  uint32_t Clean() { return Send(cluster, kCleanReferencesToUnattachedObjectsOperation); }
};

TEST_F(UnattachedReferencesTest, ReferencesToGoneObjectsAreClearedUnlessAnAbortCanBringThemBack) {
  RAMReference live = NewObject(1);
  RAMReference deletedSinceCommit = NewObject(2);  // deleted after the commit: an abort restores it
  RAMReference deletedAndCommitted = NewObject(3);
  RAMReference kept = NewHolder();     // unchanged since the commit
  RAMReference changed = NewHolder();  // changed since: its saved version is archived
  RAMReference original = NewHolder();
  Commit();
  Send(cluster, kRemoveObjectOperation, deletedAndCommitted.Value());
  Commit();
  RAMReference newAndDeleted = NewObject(4);  // no version to come back to
  Send(cluster, kRemoveObjectOperation, newAndDeleted.Value());
  ASSERT_EQ(Locator::Of(newAndDeleted).Kind(), Locator::kUnattached);

  // The words as the fixture stores them (the references of committed
  // contents, and those to the new object, set by hand).
  const std::vector<RAMReference> words = {deletedSinceCommit, live, deletedAndCommitted, newAndDeleted};
  Hold(kept, words);
  Hold(original, words);
  Locator::Of(original).SetPristine();
  Hold(changed, {deletedSinceCommit, deletedAndCommitted, live, newAndDeleted});
  Send(cluster, kRemoveObjectOperation, deletedSinceCommit.Value());
  ASSERT_EQ(Locator::Of(deletedSinceCommit).Kind(), Locator::kUnattached);
  ASSERT_EQ(Generation(deletedSinceCommit), Locator::kGenerationUncommitted);
  Send(cluster, kShadowObjectOperation, changed.Value());
  RAMReference saved = ShadowTable_FindOldGeneration(Committed(), changed);
  ASSERT_FALSE(saved.IsNil());
  RAMReference fresh = NewHolder();  // created since the commit
  Hold(fresh, words);

  EXPECT_EQ(Clean(), 0u);
  const uint32_t nil = 0;
  // A kept version keeps the deletion that an abort can undo; the integer
  // word is no reference and stays whatever it holds.
  EXPECT_EQ(Held(kept), (std::vector<uint32_t>{deletedSinceCommit.Value(), live.Value(), deletedAndCommitted.Value(), nil}));
  EXPECT_EQ(Held(saved), (std::vector<uint32_t>{deletedSinceCommit.Value(), nil, live.Value(), nil}));
  // Current versions name no gone object.
  EXPECT_EQ(Held(changed), (std::vector<uint32_t>{nil, nil, live.Value(), nil}));
  EXPECT_EQ(Held(fresh), (std::vector<uint32_t>{nil, live.Value(), deletedAndCommitted.Value(), nil}));
  // An original is left as it is.
  EXPECT_EQ(Held(original), (std::vector<uint32_t>{deletedSinceCommit.Value(), live.Value(), deletedAndCommitted.Value(),
                                                   newAndDeleted.Value()}));

  // The abort brings the deleted object back, and the kept versions still
  // name it.
  Reboot();
  EXPECT_EQ(Locator::Of(deletedSinceCommit).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(Held(kept)[0], deletedSinceCommit.Value());
  EXPECT_EQ(Held(changed)[0], deletedSinceCommit.Value());
  ExpectTablesSound();
}

// Words described as references that hold numbers shaped like them, whose
// locators lie where no memory answers: the walk leaves them as they are
// instead of reading there (a power-loss sweep crashed on such a list during
// the boot's cleaning). Which addresses answer depends on the build's
// memory map, so the words are found among numbers shaped like references.
TEST_F(UnattachedReferencesTest, AWordNamingNoReadableLocatorIsLeftAsItIs) {
  std::vector<uint32_t> unreadable;
  for (uint64_t value = 0x14; value <= 0xFFFFFFFFu && unreadable.size() < 2; value += 0x10000)
    if (IsUsableReference(uint32_t(value)) && !IsReadableReference(uint32_t(value)))
      unreadable.push_back(uint32_t(value));
  ASSERT_EQ(unreadable.size(), 2u);
  const RAMReference live = NewObject(1);
  const RAMReference holder = NewHolder();
  Hold(holder, {RAMReference(unreadable[0]), live, RAMReference(0x1e5), RAMReference(unreadable[1])});
  EXPECT_EQ(Clean(), 0u);
  EXPECT_EQ(Held(holder), (std::vector<uint32_t>{unreadable[0], live.Value(), 0x1e5, unreadable[1]}));
}

TEST_F(UnattachedReferencesTest, IndexicalsAndShadowedTableKeysOfGoneObjectsAreCleared) {
  RAMReference live = NewObject(1);
  RAMReference gone = NewObject(2);
  RAMReference toLive = NewCommittedIndexical(live);
  RAMReference toGone = NewCommittedIndexical(gone);
  gCurrentCluster = cluster;
  NewFixedListParameters parameters{8};
  RAMReference table(uint32_t(ClassMethod(kClosedShadowedHashTableClass, kNewClassOperation, Arguments(&parameters))));
  ASSERT_FALSE(table.IsNil());
  int32_t liveSlot = ClosedShadowedHashTable_AddEntryAndData(table, live, 10);
  int32_t goneSlot = ClosedShadowedHashTable_AddEntryAndData(table, gone, 20);
  ASSERT_GE(liveSlot, 0);
  ASSERT_GE(goneSlot, 0);
  Commit();
  Send(cluster, kRemoveObjectOperation, gone.Value());
  Commit();
  ASSERT_EQ(Locator::Of(gone).Kind(), Locator::kUnattached);
  DoubleWord liveBefore = SlotAt(table, uint32_t(liveSlot));
  DoubleWord goneBefore = SlotAt(table, uint32_t(goneSlot));

  EXPECT_EQ(Clean(), 0u);
  EXPECT_EQ(Locator::Of(toLive).Data(), live.Value());
  EXPECT_EQ(Locator::Of(toGone).Data(), 0u);
  EXPECT_EQ(SlotAt(table, uint32_t(liveSlot)), liveBefore);
  // A cleaned entry: the key's bit 0 only, the datum kept for its name.
  EXPECT_EQ(SlotAt(table, uint32_t(goneSlot)).word1, goneBefore.word1 & 1);
  EXPECT_EQ(SlotAt(table, uint32_t(goneSlot)).word2, goneBefore.word2);
  EXPECT_EQ(ClosedShadowedHashTable_LookUpObject(table, gone), -1);
}

// A table whose extra part is no list block has no slots: the word before
// its extra part is its own field, however much it looks like a count, and
// the words after it are not keys to clean. (The high boot read the word as
// a count and walked far past such a table.)
TEST_F(UnattachedReferencesTest, ATableWithoutAListOfSlotsIsLeftAlone) {
  RAMReference gone = NewObject(2);
  gCurrentCluster = cluster;
  NewFixedListParameters parameters{8};
  RAMReference real(uint32_t(ClassMethod(kClosedShadowedHashTableClass, kNewClassOperation, Arguments(&parameters))));
  ASSERT_FALSE(real.IsNil());
  const int32_t slot = ClosedShadowedHashTable_AddEntryAndData(real, gone, 20);
  ASSERT_GE(slot, 0);
  const uint32_t goneKey = SlotAt(real, uint32_t(slot)).word1;

  // Two fixed words, then eight bytes that are no list: the second field
  // reads as a count of one, the bytes after it as gone's key.
  RAMReference table = world.AddObject(cluster, 16, kClosedShadowedHashTableClass);
  ASSERT_TRUE(Object_PeekExtraList(table).IsNil());
  Hold(table, {nilObject, RAMReference(1), RAMReference(goneKey), RAMReference(20)});
  Commit();
  Send(cluster, kRemoveObjectOperation, gone.Value());
  Commit();
  ASSERT_EQ(Locator::Of(gone).Kind(), Locator::kUnattached);

  EXPECT_EQ(Clean(), 0u);
  EXPECT_EQ(Held(table), (std::vector<uint32_t>{0, 1, goneKey, 20}));
  EXPECT_EQ(SlotAt(real, uint32_t(slot)).word1, goneKey & 1) << "the real table's key is cleaned";
}

}  // namespace
