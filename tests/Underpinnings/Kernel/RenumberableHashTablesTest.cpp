// The hash tables that keep some words of each entry in a side list: keys or
// values that are objects, and class-number keys with object values.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/PoweredOnBoard.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "SchedulerWorldFixture/NotingForwarder.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/HashTableKeyProbe.h"
#include "Underpinnings/Kernel/ListGrowth.h"
#include "Underpinnings/Kernel/ListWordReplacement.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/Packages/MethodPatch.h"

namespace {

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}
std::vector<uint32_t> Words(Address from, uint32_t n) {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < n; ++i) words.push_back(Board::Load32(from + 4 * i));
  return words;
}
std::vector<uint8_t> EntryOf(std::vector<uint32_t> words) {
  std::vector<uint8_t> bytes(4 * words.size());
  for (size_t i = 0; i < words.size(); ++i) StoreEntryWord(bytes.data() + 4 * i, words[i]);
  return bytes;
}

class RenumberableHashTablesTest : public ::testing::Test {
 protected:
  RenumberableHashTablesTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the exceptions' class
    world.classes.DefineClass(kThing, {.precedence = {1}});
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kThing, 1);
    for (ClassNumber k : {kRenumberableHashTableClass, kObjectKeyHashTableClass, kObjectValueHashTableClass})
      world.SetFixedWords(k, RenumberableHashTableFields::size / 4);
    world.SetFixedWords(kClassNumberKeyObjectValueHashTableClass, ClassNumberKeyObjectValueHashTableFields::size / 4);
    gCurrentCluster = world.NewCluster();
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
    ClearDebugLog();
  }
  ~RenumberableHashTablesTest() override { DeleteAllVolumeRosters(); }

  RAMReference New(ClassNumber k, const void* parameters = nullptr) {
    return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(HostWord(parameters)))));
  }
  RAMReference Thing() { return New(kThing); }
  uint32_t Add(RAMReference table, std::vector<uint32_t> words) {
    std::vector<uint8_t> entry = EntryOf(words);
    return Send(table, kAddHashEntryOperation, HostWord(entry.data()));
  }
  // The entry of the key, or the words given when there is none.
  std::vector<uint32_t> Find(RAMReference table, uint32_t key, std::vector<uint32_t> absent) {
    std::vector<uint8_t> buffer = EntryOf(absent), keyBytes = EntryOf({key});
    Send(table, kFindMatchingHashEntryOperation, HostWord(keyBytes.data()), HostWord(buffer.data()));
    std::vector<uint32_t> words;
    for (size_t i = 0; i < absent.size(); ++i) words.push_back(LoadEntryWord(buffer.data() + 4 * i));
    return words;
  }
  void Remove(RAMReference table, uint32_t key) {
    std::vector<uint8_t> keyBytes = EntryOf({key});
    Send(table, kRemoveHashEntryForKeyOperation, HostWord(keyBytes.data()));
  }
  RAMReference Entries(RAMReference table) { return RAMReference(Send(table, kHashEntriesOperation)); }
  RAMReference Side(RAMReference table) { return Renumberables(table); }
  uint32_t Count(RAMReference list) { return Send(list, kCountOperation); }
  // The side list's words as stored.
  std::vector<uint32_t> SideWords(RAMReference table) {
    return Words(Object_PeekExtra(Side(table)), Count(Side(table)));
  }

  // The parts of kOwnKeys as a subclass of ObjectKeyHashTable with nothing
  // of its own (its fixed size set).
  ClassParts OwnKeysParts() {
    ClassObject keyClass = ClassPointerFromClassList(kObjectKeyHashTableClass);
    uint32_t offset = keyClass.ImplementationSuperOffset();
    ClassParts plain{.precedence = {kObjectKeyHashTableClass.Value()}};
    for (uint32_t i = 0; i < keyClass.SuperclassCount(offset); ++i)
      plain.precedence.push_back(keyClass.SuperclassAt(offset, i).Value());
    world.SetFixedWords(kOwnKeys, RenumberableHashTableFields::size / 4);
    return plain;
  }

  // Adds keys, with a thing made before each, until one of those things
  // lies above the table and `staying` and below `moving`; then, after a
  // find, destroys it and compacts, which slides `moving` alone.
  void SlideAlone(RAMReference table, RAMReference key, const std::function<RAMReference()>& moving,
                  const std::function<RAMReference()>& staying) {
    auto blockOf = [](RAMReference object) { return Locator::Of(object).BlockPointer(); };
    auto compact = [&] {
      Subheap subheap = world.heap.ContainingSubheap(blockOf(table));
      world.heap.CompactSubheap(subheap, subheap.Length(), false, true);
    };
    std::vector<RAMReference> things;
    for (uint32_t i = 0; i < 200; ++i) {
      compact();  // no room left below, but the thing's
      Address top = blockOf(moving()), stays = blockOf(staying()), tableBlock = blockOf(table);
      for (RAMReference thing : things) {
        Address at = blockOf(thing);
        if (at < top && at > stays && at > tableBlock) {
          ASSERT_EQ(Find(table, key.Value(), {7, 7})[0], key.Value());
          DestroyClusterObject(thing);
          compact();
          ASSERT_NE(blockOf(moving()), top);
          ASSERT_EQ(blockOf(staying()), stays);
          ASSERT_EQ(blockOf(table), tableBlock);
          return;
        }
      }
      things.push_back(Thing());
      Add(table, {Thing().Value(), 0x9000 + i});
    }
    FAIL() << "no thing came to lie below the one list alone";
  }

  // Gives the table, whose keys were added in order with 0x100 + i, the
  // list named by its field at `field` from a twin filled the same way
  // (the same bytes), and the twin the table's list; then clears the old
  // list's keys and changes its values where they lie, unmoved.
  void GiveTwinsList(RAMReference table, const std::vector<RAMReference>& keys, uint32_t field) {
    NewHashTableParameters heads{.entrySize = 0, .initialLgTableSize = 10, .minPercentFull = 0, .maxPercentFull = 0};
    RAMReference twin = New(kObjectKeyHashTableClass, &heads);
    for (uint32_t i = 0; i < keys.size(); ++i) Add(twin, {keys[i].Value(), 0x100 + i});
    // The twin's finds may have taken the table's place among the kept.
    ASSERT_EQ(Find(table, keys[3].Value(), {7, 7})[1], 0x103u);
    RAMReference old = ReadReferenceField(table, field);
    WriteReferenceField(table, field, ReadReferenceField(twin, field));
    WriteReferenceField(twin, field, old);
    Address words = Object_PeekExtra(old);
    for (uint32_t i = 0; i < keys.size(); ++i) {
      if (field == HashTableFields::hashEntriesOffset)
        Board::Store32(words + 8 * i + 4, 0x300 + i);
      else
        Board::Store32(words + 4 * i, 0);
    }
  }

  static constexpr ClassNumber kThing{1385};
  static constexpr ClassNumber kOwnKeys{1391};
  DebuggerOutputCapture quiet;
  PoweredOnBoard board_;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(RenumberableHashTablesTest, AnObjectKeyTablesKeysLiveInItsNonOwningSideList) {
  RAMReference table = New(kObjectKeyHashTableClass);
  RAMReference side = Side(table);
  EXPECT_EQ(Object_ClassNumberOfObject(side), kObjectListClass);
  EXPECT_EQ(Send(side, kOwnsElementsOperation), 0u);
  EXPECT_EQ(Object_Cluster(side), Object_Cluster(table));
  EXPECT_EQ(Send(table, kFastHashEntryAccessOperation), 0u);
  EXPECT_EQ(Send(table, kHashTableEntryBytesStoredSeparatelyOperation), 4u);
  EXPECT_EQ(Send(Entries(table), kStrideOperation), 8u);  // header and value

  RAMReference a = Thing(), b = Thing();
  EXPECT_EQ(Add(table, {a.Value(), 0x1111}), 1u);
  EXPECT_EQ(Add(table, {b.Value(), 0x2222}), 2u);
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{a.Value(), b.Value()}));
  // The entries list holds the headers and the values only.
  uint32_t slotA = ((a.Value() >> 3) & 15) + 1, slotB = ((b.Value() >> 3) & 15) + 1;
  EXPECT_EQ(Words(Object_PeekExtra(Entries(table)), 4),
            (std::vector<uint32_t>{0, 0x1111, slotA == slotB ? 1u : 0u, 0x2222}));
  EXPECT_EQ(Find(table, a.Value(), {0, 0}), (std::vector<uint32_t>{a.Value(), 0x1111}));
  EXPECT_EQ(Find(table, b.Value(), {0, 0}), (std::vector<uint32_t>{b.Value(), 0x2222}));
  EXPECT_EQ(Find(table, Thing().Value(), {7, 7}), (std::vector<uint32_t>{7, 7}));

  // A removed entry's key is cleared, so no collector or renumbering sees it.
  Remove(table, a.Value());
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{0, b.Value()}));
  EXPECT_EQ(Add(table, {a.Value(), 0x3333}), 1u);
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{a.Value(), b.Value()}));
}

// Keyed walks of the system's own key classes skip the sends of hash, read
// and compare; a class that answers any of them itself gets its sends, also
// when it changes after its tables were walked.
TEST_F(RenumberableHashTablesTest, KeyedWalksSendToEveryClassThatComparesKeysItself) {
  using Shape = HashTableKeyProbe::Shape;
  world.SetFixedWords(kHashTableClass, HashTableFields::size / 4);
  EXPECT_EQ(HashTableKeyProbe(New(kObjectKeyHashTableClass)).TableShape(), Shape::kObjectKey);
  EXPECT_EQ(HashTableKeyProbe(New(kHashTableClass)).TableShape(), Shape::kFirstWord);
  EXPECT_EQ(HashTableKeyProbe(New(kObjectValueHashTableClass)).TableShape(), Shape::kSent);

  // A subclass of ObjectKeyHashTable, first with nothing of its own.
  ClassParts plain = OwnKeysParts();
  world.classes.DefineClass(kOwnKeys, plain);
  RAMReference table = New(kOwnKeys);
  RAMReference a = Thing(), b = Thing();
  Add(table, {a.Value(), 0x1111});
  Add(table, {b.Value(), 0x2222});
  EXPECT_EQ(HashTableKeyProbe(table).TableShape(), Shape::kObjectKey);
  EXPECT_EQ(Find(table, b.Value(), {0, 0}), (std::vector<uint32_t>{b.Value(), 0x2222}));

  // Linked again with a compare that never matches: nothing is found.
  ClassParts ownCompare = plain;
  ownCompare.operations = {NativeEntry(kKeyMatchesHashEntryOperation.Value(), MethodCode<0>())};
  world.classes.DefineClass(kOwnKeys, ownCompare);
  EXPECT_EQ(HashTableKeyProbe(table).TableShape(), Shape::kSent);
  EXPECT_EQ(Find(table, a.Value(), {7, 7}), (std::vector<uint32_t>{7, 7}));
  EXPECT_EQ(Find(table, b.Value(), {7, 7}), (std::vector<uint32_t>{7, 7}));
}

// A find walks the key's chain itself only for a class that walks with the
// system's own EachMatchingHashEntry and answers FastHashEntryAccess with
// the system's constant; a class that answers either itself gets the send,
// and what its walk finds (its EachMatchingHashEntry finds nothing; its own
// fast access walks the entries list, whose first word is the value, not
// the key, so nothing matches either).
TEST_F(RenumberableHashTablesTest, AFindSendsTheWalkOfEveryClassThatWalksOrAccessesEntriesItself) {
  ClassParts plain = OwnKeysParts();
  struct Case {
    const char* name;
    std::vector<MethodEntry> operations;
    int sentMethod;  // the test method the find must reach, -1: none
    bool found;
  };
  const Case cases[] = {
      {"nothing of its own", {}, -1, true},
      {"its own walk", {NativeEntry(kEachMatchingHashEntryOperation.Value(), MethodCode<1>())}, 1, false},
      {"its own fast access", {NativeEntry(kFastHashEntryAccessOperation.Value(), MethodCode<2>())}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassParts parts = plain;
    parts.operations = c.operations;
    world.classes.DefineClass(kOwnKeys, parts);
    RAMReference table = New(kOwnKeys);
    RAMReference a = Thing(), b = Thing();
    Add(table, {a.Value(), 0x1111});
    Add(table, {b.Value(), 0x2222});
    ClassWorldFixture::ClearCalls();
    std::vector<uint32_t> expected = c.found ? std::vector<uint32_t>{b.Value(), 0x2222} : std::vector<uint32_t>{7, 7};
    EXPECT_EQ(Find(table, b.Value(), {7, 7}), expected);
    bool sent = false;
    for (const RecordedCall& call : ClassWorldFixture::Calls()) sent = sent || call.method == c.sentMethod;
    EXPECT_EQ(sent, c.sentMethod >= 0);
  }
}

// The entry found is copied out after the key is read, so a caller may
// pass one buffer for both: the key's latest live entry fills it, and a key
// that matches nothing leaves it as it was.
TEST_F(RenumberableHashTablesTest, AFindIntoTheKeysOwnBufferAnswersTheLatestLiveEntryOfTheKey) {
  RAMReference table = New(kObjectKeyHashTableClass);
  RAMReference a = Thing(), b = Thing();
  Add(table, {a.Value(), 0x1111});
  Add(table, {b.Value(), 0x2222});
  Add(table, {a.Value(), 0x4444});
  Add(table, {b.Value(), 0x3333});
  Remove(table, b.Value());  // b's latest
  struct Case {
    uint32_t key;
    std::vector<uint32_t> expected;
  };
  uint32_t absent = Thing().Value();
  const Case cases[] = {
      {a.Value(), {a.Value(), 0x4444}},
      {b.Value(), {b.Value(), 0x2222}},
      {absent, {absent, 0x5555}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer = EntryOf({c.key, 0x5555});
    Send(table, kFindMatchingHashEntryOperation, HostWord(buffer.data()), HostWord(buffer.data()));
    std::vector<uint32_t> words{LoadEntryWord(buffer.data()), LoadEntryWord(buffer.data() + 4)};
    EXPECT_EQ(words, c.expected);
  }
}

// A find keeps where a table's heads and lists lie from one find to the
// next. Whatever moves or reclasses the table or its lists, or
// changes what its class answers, must make the next find see it: each
// case changes the table after a first find, and the finds after it must
// answer what the table holds now (a kept place answers the old bytes).
TEST_F(RenumberableHashTablesTest, AFindSeesEveryMoveAndClassChangeSinceTheLastFind) {
  ClassParts plain = OwnKeysParts();
  ClassParts ownWalk = plain;
  ownWalk.operations = {NativeEntry(kEachMatchingHashEntryOperation.Value(), MethodCode<1>())};
  using Table = RAMReference;
  auto blockOf = [](RAMReference object) { return Locator::Of(object).BlockPointer(); };
  struct Case {
    const char* name;
    bool ownKeysClass;  // the table is a kOwnKeys, not an ObjectKeyHashTable
    std::function<void(Table)> change;
    bool walkedByItsClass;  // after the change the class's own walk answers (nothing found)
  };
  std::vector<RAMReference> keys;
  RAMReference spacer;
  const Case cases[] = {
      {"a compaction slides the table and its lists", false,
       [&](Table table) {
         Address tableBlock = blockOf(table), entriesBlock = blockOf(Entries(table)), sideBlock = blockOf(Side(table));
         DestroyClusterObject(spacer);
         Subheap subheap = world.heap.ContainingSubheap(tableBlock);
         world.heap.CompactSubheap(subheap, subheap.Length(), false, true);
         ASSERT_NE(blockOf(table), tableBlock);
         ASSERT_NE(blockOf(Entries(table)), entriesBlock);
         ASSERT_NE(blockOf(Side(table)), sideBlock);
       },
       false},
      {"a compaction slides the entries list alone", false,
       [&](Table table) { SlideAlone(table, keys[0], [&] { return Entries(table); }, [&] { return Side(table); }); },
       false},
      {"a compaction slides the side list alone", false,
       [&](Table table) { SlideAlone(table, keys[0], [&] { return Side(table); }, [&] { return Entries(table); }); },
       false},
      {"the table is given another entries list with the same entries", false,
       [&](Table table) { GiveTwinsList(table, keys, HashTableFields::hashEntriesOffset); }, false},
      {"the table is given another side list with the same keys", false,
       [&](Table table) { GiveTwinsList(table, keys, RenumberableHashTableFields::renumberablesOffset); }, false},
      {"the table takes a class that walks itself", false,
       [&](Table table) { Object_SetClassNumber(table, kOwnKeys); }, true},
      {"the table's class is linked again with a walk of its own", true,
       [&](Table) { world.classes.DefineClass(kOwnKeys, ownWalk); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.classes.DefineClass(kOwnKeys, c.ownKeysClass ? plain : ownWalk);
    spacer = Thing();
    // Heads enough that no case grows them.
    NewHashTableParameters heads{.entrySize = 0, .initialLgTableSize = 10, .minPercentFull = 0, .maxPercentFull = 0};
    Table table = New(c.ownKeysClass ? kOwnKeys : kObjectKeyHashTableClass, &heads);
    keys.clear();
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 12; ++i) {
      keys.push_back(Thing());
      indices.push_back(Add(table, {keys[i].Value(), 0x100 + i}));
    }
    ASSERT_EQ(Find(table, keys[3].Value(), {7, 7}), (std::vector<uint32_t>{keys[3].Value(), 0x103}));
    c.change(table);
    // New values, written in place where the table's entries lie now (a
    // removal could shrink the table and so place it anew).
    for (uint32_t i = 0; i < keys.size() && !c.walkedByItsClass; ++i) {
      std::vector<uint8_t> entry = EntryOf({keys[i].Value(), 0x200 + i});
      Send(table, kWriteHashEntryAtOperation, indices[i], HostWord(entry.data()));
    }
    ClassWorldFixture::ClearCalls();
    for (uint32_t i = 0; i < keys.size(); ++i) {
      std::vector<uint32_t> expected{keys[i].Value(), 0x200 + i}, nothing{7, 7};
      EXPECT_EQ(Find(table, keys[i].Value(), {7, 7}), c.walkedByItsClass ? nothing : expected) << i;
    }
    EXPECT_EQ(ClassWorldFixture::Calls().empty(), !c.walkedByItsClass);
  }
}

// A table grows its entries list and its side list one index at a time:
// Count, SetCount, and SetCount's SetObjectSize to the list and
// SetObjectSizeInCluster to its cluster. An override or a patch of any one
// of them is reached by both kinds of growth, even right after the same
// grower took the lists' and the cluster's own routines in the same
// dispatch epoch; and the table then still finds what it holds.
namespace growth_sends {
struct Reach {
  uint32_t selector;
  ArgumentWord receiver;
};
std::vector<Reach> gReached;
// The system's own routine of each operation the forwarder stands in for.
std::vector<std::pair<uint32_t, CodeWord>> gOwnRoutines;
// Notes the send and runs the system's own routine of its operation.
ArgumentWord NoteAndRunOwnRoutine(ArgumentWord self, const ArgumentWords& arguments, uint32_t cachedRegister) {
  const uint32_t selector = DispatcherRecord().operationSelector;
  gReached.push_back({selector, self});
  for (const auto& [operation, code] : gOwnRoutines)
    if (operation == selector) return NativeCodeTable::Call(code, self, arguments, cachedRegister);
  ADD_FAILURE() << "no routine for " << selector;
  return 0;
}
bool Reached(OperationNumber operation, RAMReference receiver) {
  for (const Reach& r : gReached)
    if (r.selector == operation.Value() && r.receiver == receiver.Value()) return true;
  return false;
}
}  // namespace growth_sends

TEST_F(RenumberableHashTablesTest, EverySendOfAListsGrowthReachesAnOverrideOrAPatch) {
  using namespace SystemRoutineCode;
  enum Receiver { kEntriesList, kSideList, kCluster };
  const struct {
    OperationNumber send;
    Receiver receiver;
    CodeWord ownRoutine;
  } cases[] = {
      {kCountOperation, kEntriesList, FixedListCode(0)},
      {kSetCountOperation, kEntriesList, FixedListCode(1)},
      {kSetObjectSizeOperation, kEntriesList, kObject_SetObjectSize},
      {kCountOperation, kSideList, FixedListCode(0)},
      {kSetCountOperation, kSideList, FixedListCode(1)},
      {kSetObjectSizeOperation, kSideList, kObject_SetObjectSize},
      {kSetObjectSizeInClusterOperation, kCluster, BlockClusterCode(16)},
  };
  const CodeWord code = noting_forwarder::kCode;  // the tests' own code word for a forwarder
  NativeCodeTable::RegisterSystemRoutine(code, &growth_sends::NoteAndRunOwnRoutine);
  growth_sends::gOwnRoutines.clear();
  for (const auto& c : cases) growth_sends::gOwnRoutines.emplace_back(c.send.Value(), c.ownRoutine);
  const RAMReference plainCluster = gCurrentCluster;
  // Heads enough that no case rehashes.
  const NewHashTableParameters heads{.entrySize = 0, .initialLgTableSize = 8, .minPercentFull = 0, .maxPercentFull = 0};
  auto addKeys = [&](RAMReference table, std::vector<RAMReference>& keys, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      keys.push_back(Thing());
      Add(table, {keys.back().Value(), 0x500 + uint32_t(keys.size())});
    }
  };
  ListGrowth growth;
  // Both kinds of growth of the list, as the tables make them; the count
  // is read here without a send, so that only the growth sends.
  auto grow = [&](RAMReference list) {
    const uint32_t count = FixedList_Count(list);
    EXPECT_EQ(growth.GrowByOne(list), count + 1);
    EXPECT_EQ(growth.GrowTo(list, count + 3), count + 1);
    EXPECT_EQ(growth.GrowTo(list, count + 2), count + 3) << "a longer list is left as it is";
    EXPECT_EQ(FixedList_Count(list), count + 3);
  };
  for (const bool patch : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(patch ? "patched " : "overridden ") + std::to_string(c.send.Value()) + " of " +
                   std::to_string(c.receiver));
      const ClassNumber systemClass = c.receiver == kEntriesList ? kDataListClass
                                      : c.receiver == kSideList  ? kObjectListClass
                                                                 : kBlockClusterClass;
      if (!patch) {
        world.classes.DefineClass(kOwnKeys, {.precedence = noting_forwarder::SubclassPrecedence(systemClass),
                                             .operations = {NativeEntry(c.send.Value(), code)}});
        world.SetFixedWords(kOwnKeys, Object_FixedSizeByClassNumber(systemClass) / 4);
      }
      auto listOf = [&](RAMReference table) {
        return c.receiver == kEntriesList ? Entries(table) : Side(table);
      };
      // A plain table's list first, in the epoch of what follows.
      gCurrentCluster = plainCluster;
      const RAMReference plainTable = New(kObjectKeyHashTableClass, &heads);
      std::vector<RAMReference> plainKeys;
      addKeys(plainTable, plainKeys, 2);
      grow(listOf(plainTable));
      if (patch) InstallObjectMethodPatch(systemClass, c.send, code);
      if (!patch && c.receiver == kCluster)
        gCurrentCluster = RAMReference(uint32_t(ClassMethod(kOwnKeys, kNewClusterClassOperation,
                                                            Arguments(world.heap.GetAddress().Value(), 0))));
      const RAMReference table = New(kObjectKeyHashTableClass, &heads);
      std::vector<RAMReference> keys;
      addKeys(table, keys, 1);
      const RAMReference list = listOf(table);
      const RAMReference receiver = c.receiver == kCluster ? Object_Cluster(table) : list;
      if (!patch && c.receiver != kCluster) Object_SetClassNumber(receiver, kOwnKeys);
      ASSERT_EQ(Object_ClassNumberOfObject(receiver), patch ? systemClass : kOwnKeys);
      growth_sends::gReached.clear();
      grow(list);
      EXPECT_TRUE(growth_sends::Reached(c.send, receiver));
      // The table's own growths go on from the lists' new length.
      addKeys(table, keys, 3);
      EXPECT_EQ(Count(Entries(table)), Count(Side(table)));
      for (uint32_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Find(table, keys[i].Value(), {7, 7}), (std::vector<uint32_t>{keys[i].Value(), 0x501 + i})) << i;
      // Back to the system's own routine, as if never patched.
      if (patch) InstallObjectMethodPatch(systemClass, c.send, c.ownRoutine);
    }
  }
  gCurrentCluster = plainCluster;
}

// A table stores its side word with ReplaceAt to the side list, which
// sends ReplaceElementAt, which asks Count. An override or a patch of any
// one of them turns the direct store away, even right after the same check
// stored directly on a plain table's list in the same dispatch epoch; the
// tables' own writes then reach it, and the tables still find what they hold.
TEST_F(RenumberableHashTablesTest, EverySendOfASideWordsStoreReachesAnOverrideOrAPatch) {
  using namespace SystemRoutineCode;
  const struct {
    OperationNumber send;
    CodeWord ownRoutine;
  } cases[] = {
      {kReplaceAtOperation, ObjectListCode(5)},
      {kReplaceElementAtOperation, FixedListCode(17)},
      {kCountOperation, FixedListCode(0)},
  };
  const CodeWord code = noting_forwarder::kCode;
  NativeCodeTable::RegisterSystemRoutine(code, &growth_sends::NoteAndRunOwnRoutine);
  const NewHashTableParameters heads{.entrySize = 0, .initialLgTableSize = 8, .minPercentFull = 0, .maxPercentFull = 0};
  auto addEntries = [&](RAMReference table, std::vector<std::vector<uint32_t>>& entries, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      entries.push_back({Thing().Value(), Thing().Value()});
      Add(table, entries.back());
    }
  };
  for (const bool patch : {false, true}) {
    for (const auto& c : cases) {
      for (const ClassNumber tableClass : {kObjectKeyHashTableClass, kObjectValueHashTableClass}) {
        SCOPED_TRACE(std::string(patch ? "patched " : "overridden ") + std::to_string(c.send.Value()) +
                     " for a table of class " + std::to_string(tableClass.Value()));
        growth_sends::gOwnRoutines = {{c.send.Value(), c.ownRoutine}};
        if (!patch) {
          world.classes.DefineClass(kOwnKeys, {.precedence = noting_forwarder::SubclassPrecedence(kObjectListClass),
                                               .operations = {NativeEntry(c.send.Value(), code)}});
          world.SetFixedWords(kOwnKeys, Object_FixedSizeByClassNumber(kObjectListClass) / 4);
        }
        ListWordReplacement replacement;
        const RAMReference plainTable = New(tableClass, &heads);
        std::vector<std::vector<uint32_t>> plainEntries;
        addEntries(plainTable, plainEntries, 2);
        ASSERT_TRUE(replacement.Replace(Side(plainTable), 2, 0x1234)) << "a plain list is stored directly";
        EXPECT_EQ(SideWords(plainTable), (std::vector<uint32_t>{SideWords(plainTable)[0], 0x1234}));
        if (patch) InstallObjectMethodPatch(kObjectListClass, c.send, code);
        const RAMReference table = New(tableClass, &heads);
        std::vector<std::vector<uint32_t>> entries;
        addEntries(table, entries, 1);
        const RAMReference side = Side(table);
        if (!patch) Object_SetClassNumber(side, kOwnKeys);
        // The stride is known, so only the sends can turn the store away.
        uint32_t stride = 0;
        EXPECT_EQ(FixedListStride(side), 4u);
        ASSERT_TRUE(FixedListKnownStride(side, stride));
        const std::vector<uint32_t> before = SideWords(table);
        EXPECT_FALSE(replacement.Replace(side, 1, 0x1234));
        EXPECT_EQ(SideWords(table), before);
        growth_sends::gReached.clear();
        addEntries(table, entries, 3);
        EXPECT_TRUE(growth_sends::Reached(c.send, side));
        EXPECT_EQ(Count(Entries(table)), Count(side));
        for (uint32_t i = 0; i < entries.size(); ++i)
          EXPECT_EQ(Find(table, entries[i][0], {7, 7}), entries[i]) << i;
        if (patch) InstallObjectMethodPatch(kObjectListClass, c.send, c.ownRoutine);
      }
    }
  }
}

// The direct store of a side word keeps to the word within the list's
// count whose stride the cache knows; anything else is left to the sends.
TEST_F(RenumberableHashTablesTest, ASideWordIsStoredDirectlyOnlyWithinTheCountAndAKnownStride) {
  const RAMReference table = New(kObjectKeyHashTableClass);
  std::vector<uint32_t> keys;
  for (uint32_t i = 0; i < 3; ++i) {
    keys.push_back(Thing().Value());
    Add(table, {keys.back(), i});
  }
  const RAMReference side = Side(table);
  const struct {
    const char* name;
    uint32_t index;
    bool forgetStride;
    bool stored;
  } cases[] = {
      {"the first word", 1, false, true},
      {"the last word", 3, false, true},
      {"index 0", 0, false, false},
      {"past the count", 4, false, false},
      {"a stride the cache does not know", 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListWordReplacement replacement;
    if (c.forgetStride) ForgetFixedListStride(side);
    else FixedListStride(side);
    std::vector<uint32_t> expected = SideWords(table);
    const uint32_t length = Object_ObjectSize(side);
    EXPECT_EQ(replacement.Replace(side, c.index, 0xABCD0000 + c.index), c.stored);
    if (c.stored) expected[c.index - 1] = 0xABCD0000 + c.index;
    EXPECT_EQ(SideWords(table), expected);
    EXPECT_EQ(Object_ObjectSize(side), length);
    EXPECT_EQ(Count(side), 3u);
  }
}

// An addition and the rehash it brings on link the entry through the
// table's sends (its hash, its header, the size adviser, and the entry's
// inherited read and write). An override or a patch of any one of them is
// reached, even right after a plain table took the system's own routines
// in the same dispatch epoch; and the table then still finds every key.
TEST_F(RenumberableHashTablesTest, EverySendOfAnAdditionAndItsRehashReachesAnOverrideOrAPatch) {
  using namespace SystemRoutineCode;
  world.SetFixedWords(kHashTableClass, HashTableFields::size / 4);
  const struct {
    ClassNumber tableClass;  // keys as the entry's first word, or object keys in the side list
    OperationNumber send;
    CodeWord ownRoutine;
    ClassNumber patchedClass;  // where the routine is entered for the table's class
    bool overridable;          // a subclass's override stands in for it (not for an inherited send)
  } cases[] = {
      {kHashTableClass, kComputeHashFromHashEntryOperation, HashTableCode(kHashTableComputeHashFromHashEntrySlot),
       kHashTableClass, true},
      {kHashTableClass, kComputeHashFromKeyOperation, HashTableCode(kHashTableComputeHashFromKeySlot),
       kHashTableClass, true},
      {kHashTableClass, kWriteHashEntryHeaderAtOperation, HashTableCode(kHashTableWriteHashEntryHeaderAtSlot),
       kHashTableClass, true},
      {kHashTableClass, kShouldEnlargeHashTableOperation, HashTableCode(kHashTableShouldEnlargeHashTableSlot),
       kHashTableClass, true},
      {kObjectKeyHashTableClass, kComputeHashFromHashEntryOperation,
       HashTableCode(kHashTableComputeHashFromHashEntrySlot), kHashTableClass, true},
      {kObjectKeyHashTableClass, kComputeHashFromKeyOperation,
       HashTableCode(kObjectKeyHashTableComputeHashFromKeySlot), kObjectKeyHashTableClass, true},
      {kObjectKeyHashTableClass, kWriteHashEntryHeaderAtOperation,
       HashTableCode(kRenumberableHashTableWriteHashEntryHeaderAtSlot), kRenumberableHashTableClass, true},
      {kObjectKeyHashTableClass, kWriteHashEntryHeaderAtOperation,
       HashTableCode(kHashTableWriteHashEntryHeaderAtSlot), kHashTableClass, false},
      {kObjectKeyHashTableClass, kShouldEnlargeHashTableOperation,
       HashTableCode(kHashTableShouldEnlargeHashTableSlot), kHashTableClass, true},
      {kObjectKeyHashTableClass, kReadHashEntryAtOperation, HashTableCode(kHashTableReadHashEntryAtSlot),
       kHashTableClass, false},
      {kObjectKeyHashTableClass, kWriteHashEntryAtOperation, HashTableCode(kHashTableWriteHashEntryAtSlot),
       kHashTableClass, false},
      {kObjectKeyHashTableClass, kWriteHashEntryAtOperation,
       HashTableCode(kObjectKeyHashTableWriteHashEntryAtSlot), kObjectKeyHashTableClass, true},
  };
  const CodeWord code = noting_forwarder::kCode;
  NativeCodeTable::RegisterSystemRoutine(code, &growth_sends::NoteAndRunOwnRoutine);
  // 16 heads: the 33rd key rehashes the table.
  constexpr uint32_t kKeys = 40;
  auto addKeys = [&](RAMReference table, std::vector<RAMReference>& keys) {
    for (uint32_t i = 0; i < kKeys; ++i) {
      keys.push_back(Thing());
      Add(table, {keys.back().Value(), 0x700 + i});
    }
  };
  for (const bool patch : {false, true}) {
    for (const auto& c : cases) {
      if (!patch && !c.overridable) continue;
      SCOPED_TRACE(std::string(patch ? "patched " : "overridden ") + std::to_string(c.send.Value()) + " of class " +
                   std::to_string(c.patchedClass.Value()) + " for a table of class " +
                   std::to_string(c.tableClass.Value()));
      const bool objectKeys = c.tableClass == kObjectKeyHashTableClass;
      growth_sends::gOwnRoutines = {{c.send.Value(), c.ownRoutine}};
      if (!patch) {
        ClassParts parts = objectKeys ? OwnKeysParts()
                                      : ClassParts{.precedence = noting_forwarder::SubclassPrecedence(kHashTableClass)};
        parts.operations = {NativeEntry(c.send.Value(), code)};
        world.classes.DefineClass(kOwnKeys, parts);
        if (!objectKeys) world.SetFixedWords(kOwnKeys, HashTableFields::size / 4);
      }
      // A plain table first, in the epoch of what follows.
      const RAMReference plainTable = New(c.tableClass);
      std::vector<RAMReference> plainKeys;
      addKeys(plainTable, plainKeys);
      ASSERT_EQ(Find(plainTable, plainKeys[0].Value(), {7, 7}), (std::vector<uint32_t>{plainKeys[0].Value(), 0x700}));
      if (patch) InstallObjectMethodPatch(c.patchedClass, c.send, code);
      const RAMReference table = New(patch ? c.tableClass : kOwnKeys);
      growth_sends::gReached.clear();
      std::vector<RAMReference> keys;
      addKeys(table, keys);
      EXPECT_TRUE(growth_sends::Reached(c.send, table));
      EXPECT_GT(ReadWordField(table, HashTableFields::lgCountOffset), kDefaultLgCount) << "the table was rehashed";
      EXPECT_EQ(ReadWordField(table, HashTableFields::entryCountOffset), kKeys);
      if (objectKeys) {
        EXPECT_EQ(Count(Entries(table)), Count(Side(table)));
      }
      for (uint32_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Find(table, keys[i].Value(), {7, 7}), (std::vector<uint32_t>{keys[i].Value(), 0x700 + i})) << i;
      if (patch) InstallObjectMethodPatch(c.patchedClass, c.send, c.ownRoutine);
    }
  }
}

// Code that the side list's growth reaches may patch the sends that follow
// it in the same addition: the entry's rest is then written through the
// patch. The side list's SetCount override patches HashTable's
// WriteHashEntryAt (the one the table inherits) on its first call.
namespace patching_growth {
bool gPatchOnGrowth = false;
ArgumentWord PatchThenRunOwnRoutine(ArgumentWord self, const ArgumentWords& arguments, uint32_t cachedRegister) {
  const uint32_t selector = DispatcherRecord().operationSelector;
  growth_sends::gReached.push_back({selector, self});
  using namespace SystemRoutineCode;
  if (selector == kSetCountOperation.Value()) {
    if (gPatchOnGrowth) InstallObjectMethodPatch(kHashTableClass, kWriteHashEntryAtOperation, noting_forwarder::kCode);
    gPatchOnGrowth = false;
    return NativeCodeTable::Call(FixedListCode(1), self, arguments, cachedRegister);
  }
  return NativeCodeTable::Call(HashTableCode(kHashTableWriteHashEntryAtSlot), self, arguments, cachedRegister);
}
}  // namespace patching_growth

TEST_F(RenumberableHashTablesTest, AnEntrysWriteReachesAPatchThatItsSideListsGrowthInstalls) {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(noting_forwarder::kCode, &patching_growth::PatchThenRunOwnRoutine);
  world.classes.DefineClass(kOwnKeys, {.precedence = noting_forwarder::SubclassPrecedence(kObjectListClass),
                                       .operations = {NativeEntry(kSetCountOperation.Value(), noting_forwarder::kCode)}});
  world.SetFixedWords(kOwnKeys, Object_FixedSizeByClassNumber(kObjectListClass) / 4);
  // A plain table first, in the epoch of what follows.
  const RAMReference plainTable = New(kObjectKeyHashTableClass);
  const RAMReference a = Thing();
  Add(plainTable, {a.Value(), 1});
  const RAMReference table = New(kObjectKeyHashTableClass);
  Object_SetClassNumber(Side(table), kOwnKeys);
  const RAMReference b = Thing();
  growth_sends::gReached.clear();
  patching_growth::gPatchOnGrowth = true;
  Add(table, {b.Value(), 2});
  EXPECT_TRUE(growth_sends::Reached(kSetCountOperation, Side(table)));
  EXPECT_TRUE(growth_sends::Reached(kWriteHashEntryAtOperation, table)) << "the rest is written through the patch";
  EXPECT_EQ(Find(table, b.Value(), {7, 7}), (std::vector<uint32_t>{b.Value(), 2}));
  InstallObjectMethodPatch(kHashTableClass, kWriteHashEntryAtOperation, HashTableCode(kHashTableWriteHashEntryAtSlot));
}

// An entries list that is observed is told of an addition's write of the
// entry and of the header that links it, each on its own, as the two
// writes' own routines tell it.
TEST_F(RenumberableHashTablesTest, AnObservedEntriesListIsNoticedOfTheEntrysWriteAndOfItsLink) {
  const RAMReference table = New(kObjectKeyHashTableClass);
  const RAMReference a = Thing(), b = Thing(), c = Thing();
  Add(table, {a.Value(), 1});
  Add(table, {b.Value(), 2});
  Remove(table, a.Value());  // its place waits on the free list
  const RAMReference entries = Entries(table);
  CommonHeader::OfData(Locator::Of(entries).BlockPointer()).SetObserved(true);
  Locator::Of(entries).SynchronizeWriteHitch();
  ASSERT_TRUE(Locator::Of(entries).WriteHitch());
  gChangeNotices = ChangeNoticeRecord();
  EXPECT_EQ(Add(table, {c.Value(), 3}), 1u) << "the free place is taken";
  EXPECT_EQ(gChangeNotices.count, 2u);
  EXPECT_EQ(gChangeNotices.lastObject, entries);
  EXPECT_EQ(Find(table, c.Value(), {7, 7}), (std::vector<uint32_t>{c.Value(), 3}));
  EXPECT_EQ(Find(table, b.Value(), {7, 7}), (std::vector<uint32_t>{b.Value(), 2}));
}

// A cluster whose resize may make the resized list observed: a list that
// grows through it is noticed of what the addition then stores in it, as
// the stores' own routines notice it, though the growth read the list
// just before.
namespace observing_resize {
RAMReference gToObserve;
ArgumentWord ResizeThenObserve(ArgumentWord self, const ArgumentWords& arguments, uint32_t cachedRegister) {
  const ArgumentWord answer =
      NativeCodeTable::Call(SystemRoutineCode::BlockClusterCode(16), self, arguments, cachedRegister);
  const RAMReference resized(uint32_t(arguments.words[0]));
  if (!gToObserve.IsNil() && resized == gToObserve) {
    CommonHeader::OfData(Locator::Of(resized).BlockPointer()).SetObserved(true);
    Locator::Of(resized).SynchronizeWriteHitch();
    gToObserve = RAMReference();
  }
  return answer;
}
}  // namespace observing_resize

TEST_F(RenumberableHashTablesTest, AListThatItsGrowthsResizeMakesObservedIsNoticedOfTheAdditionsStores) {
  const CodeWord code = noting_forwarder::kCode;
  NativeCodeTable::RegisterSystemRoutine(code, &observing_resize::ResizeThenObserve);
  world.classes.DefineClass(kOwnKeys, {.precedence = noting_forwarder::SubclassPrecedence(kBlockClusterClass),
                                       .operations = {NativeEntry(kSetObjectSizeInClusterOperation.Value(), code)}});
  world.SetFixedWords(kOwnKeys, Object_FixedSizeByClassNumber(kBlockClusterClass) / 4);
  const RAMReference plainCluster = gCurrentCluster;
  enum Observed { kNone, kSideList, kEntriesList };
  const struct {
    const char* name;
    Observed observed;
    uint32_t notices;  // what the stores' own routines send: the side word's, or the entry's and its link's
  } cases[] = {
      {"a resize that leaves the lists as they were", kNone, 0},
      {"a resize that makes the side list observed", kSideList, 1},
      {"a resize that makes the entries list observed", kEntriesList, 2},
  };
  // Heads enough that no addition rehashes.
  const NewHashTableParameters heads{.entrySize = 0, .initialLgTableSize = 8, .minPercentFull = 0, .maxPercentFull = 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gCurrentCluster = RAMReference(
        uint32_t(ClassMethod(kOwnKeys, kNewClusterClassOperation, Arguments(world.heap.GetAddress().Value(), 0))));
    const RAMReference table = New(kObjectKeyHashTableClass, &heads);
    std::vector<RAMReference> keys;
    // Both lists are lists already, so the next growth only resizes them.
    for (uint32_t i = 0; i < 3; ++i) {
      keys.push_back(Thing());
      Add(table, {keys.back().Value(), 0x800 + i});
    }
    keys.push_back(Thing());
    const RAMReference observed = c.observed == kSideList      ? Side(table)
                                  : c.observed == kEntriesList ? Entries(table)
                                                               : RAMReference();
    observing_resize::gToObserve = observed;
    gChangeNotices = ChangeNoticeRecord();
    EXPECT_EQ(Add(table, {keys.back().Value(), 0x803}), 4u);
    EXPECT_TRUE(observing_resize::gToObserve.IsNil() || c.observed == kNone) << "the list was resized";
    EXPECT_EQ(gChangeNotices.count, c.notices);
    if (c.observed != kNone) {
      EXPECT_TRUE(Locator::Of(observed).WriteHitch());
      EXPECT_EQ(gChangeNotices.lastObject, observed);
    }
    EXPECT_EQ(Count(Side(table)), 4u);
    std::vector<uint32_t> keyWords;
    for (uint32_t i = 0; i < keys.size(); ++i) {
      keyWords.push_back(keys[i].Value());
      EXPECT_EQ(Find(table, keys[i].Value(), {7, 7}), (std::vector<uint32_t>{keys[i].Value(), 0x800 + i})) << i;
    }
    EXPECT_EQ(SideWords(table), keyWords);
    observing_resize::gToObserve = RAMReference();
  }
  gCurrentCluster = plainCluster;
}

TEST_F(RenumberableHashTablesTest, AfterTheSideListIsRenumberedFinishRenumberingMakesEveryKeyFindable) {
  RAMReference table = New(kObjectKeyHashTableClass);
  std::vector<RAMReference> before, after;
  for (uint32_t i = 0; i < 40; ++i) before.push_back(Thing());
  for (uint32_t i = 0; i < 40; ++i) after.push_back(Thing());
  for (uint32_t i = 0; i < 40; ++i) Add(table, {before[i].Value(), 100 + i});
  EXPECT_EQ(Count(table), 64u);  // grown on the way
  EXPECT_EQ(Count(Side(table)), Count(Entries(table)));

  // The renumbering pass rewrites the side list's words in place, each key
  // becoming another reference (here: the keys in reverse order of a second
  // set of objects).
  Address words = Object_PeekExtra(Side(table));
  std::vector<uint32_t> keys = SideWords(table);
  for (uint32_t i = 0; i < keys.size(); ++i)
    for (uint32_t j = 0; j < 40; ++j)
      if (keys[i] == before[j].Value()) Board::Store32(words + 4 * i, after[39 - j].Value());
  uint32_t foundBefore = 0;
  for (uint32_t j = 0; j < 40; ++j) foundBefore += Find(table, after[39 - j].Value(), {0, 0})[1] == 100 + j;
  EXPECT_LT(foundBefore, 40u);  // most keys now lie in chains they do not hash to

  Send(table, kFinishRenumberingOperation);
  for (uint32_t j = 0; j < 40; ++j) {
    EXPECT_EQ(Find(table, after[39 - j].Value(), {0, 0}), (std::vector<uint32_t>{after[39 - j].Value(), 100 + j}))
        << j;
  }
  EXPECT_EQ(Send(table, kEntryCountOperation), 40u);
  EXPECT_EQ(Count(table), 64u);  // in place
}

// A rehash reads each entry and links it into its chain. Twin tables get
// the same entries and edits: one of the system's class, one whose class
// (or whose side list's class) answers a send of the rehash's read with
// the system's own routine through a forwarder, so that every read of the
// twin is sent. Both leave the same words in their heads, entries and side
// lists, through a growth that moves entries past a removed one, a rehash
// in place that keeps a removed entry where it is, and a key that At makes
// usable from ROM; and the twin's forwarder is reached.
TEST_F(RenumberableHashTablesTest, ARehashLeavesTheWordsThatItsSentReadsLeave) {
  using namespace SystemRoutineCode;
  const struct {
    const char* name;
    ClassNumber tableClass;  // of the table; the twin subclasses it or its side list
    bool sideListAnswers;    // the twin's side list, not the twin, answers the send
    OperationNumber send;
    CodeWord ownRoutine;
  } cases[] = {
      {"first-word keys, the read", kHashTableClass, false, kReadHashEntryAtOperation,
       HashTableCode(kHashTableReadHashEntryAtSlot)},
      {"object keys, the read", kObjectKeyHashTableClass, false, kReadHashEntryAtOperation,
       HashTableCode(kObjectKeyHashTableReadHashEntryAtSlot)},
      {"object keys, the side list's At", kObjectKeyHashTableClass, true, kAtOperation, ObjectListCode(0)},
      {"object keys, the side list's Count", kObjectKeyHashTableClass, true, kCountOperation, FixedListCode(0)},
  };
  world.SetFixedWords(kHashTableClass, HashTableFields::size / 4);
  NativeCodeTable::RegisterSystemRoutine(noting_forwarder::kCode, &growth_sends::NoteAndRunOwnRoutine);
  // Made usable from ROM by At: the sent rehash hashes what At answers.
  constexpr uint32_t kROMKey = 0x80000108;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool objectKeys = c.tableClass == kObjectKeyHashTableClass;
    growth_sends::gOwnRoutines = {{c.send.Value(), c.ownRoutine}};
    ClassParts parts = c.sideListAnswers ? ClassParts{.precedence = noting_forwarder::SubclassPrecedence(kObjectListClass)}
                       : objectKeys      ? OwnKeysParts()
                                         : ClassParts{.precedence = noting_forwarder::SubclassPrecedence(kHashTableClass)};
    parts.operations = {NativeEntry(c.send.Value(), noting_forwarder::kCode)};
    world.classes.DefineClass(kOwnKeys, parts);
    world.SetFixedWords(kOwnKeys, (c.sideListAnswers  ? Object_FixedSizeByClassNumber(kObjectListClass)
                                   : objectKeys        ? RenumberableHashTableFields::size
                                                       : HashTableFields::size) /
                                      4);
    const RAMReference table = New(c.tableClass);
    const RAMReference twin = New(c.sideListAnswers ? c.tableClass : kOwnKeys);
    if (c.sideListAnswers) Object_SetClassNumber(Side(twin), kOwnKeys);
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < 40; ++i) keys.push_back(objectKeys ? Thing().Value() : 0x1000 + 0x13 * i);
    if (objectKeys) keys[9] = kROMKey;
    auto both = [&](const std::function<void(RAMReference)>& edit) {
      edit(table);
      edit(twin);
    };
    auto sameWords = [&](const char* after) {
      SCOPED_TRACE(after);
      EXPECT_EQ(ReadWordField(twin, HashTableFields::lgCountOffset), ReadWordField(table, HashTableFields::lgCountOffset));
      EXPECT_EQ(ReadWordField(twin, HashTableFields::entryCountOffset),
                ReadWordField(table, HashTableFields::entryCountOffset));
      EXPECT_EQ(Words(Object_PeekExtra(twin), Count(twin)), Words(Object_PeekExtra(table), Count(table)));
      const uint32_t entryWords = Count(Entries(table)) * Send(Entries(table), kStrideOperation) / 4;
      EXPECT_EQ(Words(Object_PeekExtra(Entries(twin)), entryWords), Words(Object_PeekExtra(Entries(table)), entryWords));
      if (objectKeys) {
        EXPECT_EQ(SideWords(twin), SideWords(table));
      }
    };
    growth_sends::gReached.clear();
    // The 33rd addition grows the table.
    both([&](RAMReference t) {
      for (uint32_t i = 0; i < 34; ++i) Add(t, {keys[i], 0x700 + i});
    });
    ASSERT_GT(ReadWordField(table, HashTableFields::lgCountOffset), kDefaultLgCount) << "the table was rehashed";
    EXPECT_TRUE(growth_sends::Reached(c.send, c.sideListAnswers ? Side(twin) : twin));
    sameWords("a growth");
    both([&](RAMReference t) {
      for (uint32_t i : {2u, 5u, 7u}) Remove(t, keys[i]);
      uint32_t tracked = 1;
      Send(t, kRehashTableOperation, kKeepHashTableSize, HostWord(&tracked));
      EXPECT_EQ(tracked, 1u);
    });
    EXPECT_EQ(Count(Entries(table)), 34u) << "the removed entries kept their places";
    sameWords("a rehash in place");
    both([&](RAMReference t) {
      uint32_t tracked = 34;
      Send(t, kRehashTableOperation, 7u, HostWord(&tracked));
      EXPECT_EQ(tracked, 31u);
    });
    EXPECT_EQ(Count(Entries(table)), 31u) << "the removed entries were dropped";
    sameWords("a resize past removed entries");
    for (uint32_t i = 0; i < 34; ++i) {
      if (i == 2 || i == 5 || i == 7 || keys[i] == kROMKey) continue;
      EXPECT_EQ(Find(table, keys[i], {7, 7})[0], keys[i]) << i;
    }
  }
}

// Code that a rehash reaches in the middle may patch the read of the
// entries that follow, or move the entries list or the table's heads: the
// entries after it are read through the patch, and read and linked where
// the lists then lie. The code is the table's class's hook of a moved
// entry (at its first call), or the class's own read or header write (at
// its eleventh).
namespace rehash_hook {
enum Change { kPatchTheRead, kMoveTheEntries, kMoveTheHeads };
enum Trigger { kHook, kRead, kHeaderWrite };
Change gChange = kPatchTheRead;
Trigger gTrigger = kHook;
uint32_t gCallsToChange = 0;  // 0: changed already
void MakeTheChange(RAMReference table) {
  if (gChange == kPatchTheRead) {
    InstallObjectMethodPatch(kHashTableClass, kReadHashEntryAtOperation, noting_forwarder::kCode);
    return;
  }
  // Room past the count, as a list's slack: the block must move to take it.
  const RAMReference list = gChange == kMoveTheEntries ? ReadReferenceField(table, HashTableFields::hashEntriesOffset) : table;
  const Address old = Locator::Of(list).BlockPointer();
  const uint32_t size = Object_ObjectSize(list);
  Object_SetObjectSize(list, size + 4096);
  // What the old block held is gone: past the free block's own words, the
  // bytes of it that the new block does not hold are marked, so that a
  // read of an entry where it was finds them.
  const Address now = Locator::Of(list).BlockPointer();
  for (uint32_t offset = 24; offset + 4 <= size; offset += 4)
    if (old + offset + 4 <= now - 16 || old + offset >= now + size + 4096) Board::Store32(old + offset, 0xFFFFFFFF);
}
ArgumentWord ChangeThenRunOwnRoutine(ArgumentWord self, const ArgumentWords& arguments, uint32_t cachedRegister) {
  using namespace SystemRoutineCode;
  const uint32_t selector = DispatcherRecord().operationSelector;
  growth_sends::gReached.push_back({selector, self});
  const Trigger trigger = selector == kHashEntryIndexChangedOperation.Value()   ? kHook
                          : selector == kWriteHashEntryHeaderAtOperation.Value() ? kHeaderWrite
                                                                                 : kRead;
  if (trigger == gTrigger && gCallsToChange != 0 && --gCallsToChange == 0) MakeTheChange(RAMReference(uint32_t(self)));
  switch (trigger) {
    case kHook:
      return 0;
    case kHeaderWrite:
      return NativeCodeTable::Call(HashTableCode(kRenumberableHashTableWriteHashEntryHeaderAtSlot), self, arguments,
                                   cachedRegister);
    case kRead:
      // The class's own read stands for the object-key table's; the patch
      // for the read it inherits.
      return NativeCodeTable::Call(gTrigger == kRead ? HashTableCode(kObjectKeyHashTableReadHashEntryAtSlot)
                                                     : HashTableCode(kHashTableReadHashEntryAtSlot),
                                   self, arguments, cachedRegister);
  }
  return 0;
}
}  // namespace rehash_hook

TEST_F(RenumberableHashTablesTest, ARehashFollowsWhatTheCodeItReachesChanges) {
  using namespace SystemRoutineCode;
  using namespace rehash_hook;
  NativeCodeTable::RegisterSystemRoutine(noting_forwarder::kCode, &ChangeThenRunOwnRoutine);
  const struct {
    Change change;
    Trigger trigger;
  } cases[] = {
      {kPatchTheRead, kHook},         {kMoveTheEntries, kHook}, {kMoveTheHeads, kHook},
      {kMoveTheEntries, kRead},       {kMoveTheHeads, kRead},   {kMoveTheEntries, kHeaderWrite},
      {kMoveTheHeads, kHeaderWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.change) + " made by " + std::to_string(c.trigger));
    ClassParts parts = OwnKeysParts();
    const OperationNumber overridden = c.trigger == kRead          ? kReadHashEntryAtOperation
                                       : c.trigger == kHeaderWrite ? kWriteHashEntryHeaderAtOperation
                                                                   : kHashEntryIndexChangedOperation;
    parts.operations = {NativeEntry(overridden.Value(), noting_forwarder::kCode)};
    world.classes.DefineClass(kOwnKeys, parts);
    const RAMReference table = New(kOwnKeys);
    std::vector<RAMReference> keys;
    for (uint32_t i = 0; i < 20; ++i) {
      keys.push_back(Thing());
      Add(table, {keys.back().Value(), 0x300 + i});
    }
    // Entries before it are linked where they are, every entry after it
    // moves down one place (the hook's cases).
    const bool removal = c.trigger == kHook;
    if (removal) Remove(table, keys[9].Value());
    const Address entriesBlock = Locator::Of(Entries(table)).BlockPointer();
    const Address tableBlock = Locator::Of(table).BlockPointer();
    growth_sends::gReached.clear();
    gChange = c.change;
    gTrigger = c.trigger;
    gCallsToChange = c.trigger == kHook ? 1 : 11;
    Send(table, kRehashTableOperation, 5u, uint32_t(0));
    EXPECT_EQ(gCallsToChange, 0u) << "the change was made";
    if (c.change == kPatchTheRead) {
      EXPECT_TRUE(growth_sends::Reached(kReadHashEntryAtOperation, table))
          << "the entries after the move are read through the patch";
      InstallObjectMethodPatch(kHashTableClass, kReadHashEntryAtOperation, HashTableCode(kHashTableReadHashEntryAtSlot));
    }
    if (c.change == kMoveTheEntries) {
      EXPECT_NE(Locator::Of(Entries(table)).BlockPointer(), entriesBlock);
    }
    if (c.change == kMoveTheHeads) {
      EXPECT_NE(Locator::Of(table).BlockPointer(), tableBlock);
    }
    EXPECT_EQ(Count(Entries(table)), removal ? 19u : 20u);
    for (uint32_t i = 0; i < keys.size(); ++i) {
      const std::vector<uint32_t> expected{keys[i].Value(), 0x300 + i}, absent{7, 7};
      EXPECT_EQ(Find(table, keys[i].Value(), {7, 7}), i == 9 && removal ? absent : expected) << i;
    }
  }
}

// A rehash tells an observed entries list, and an observed table, of each
// header and head it stores, as the header write and SetHead tell them.
TEST_F(RenumberableHashTablesTest, ARehashNoticesAnObservedEntriesListAndTableOfEachLink) {
  for (const bool observeTable : {false, true}) {
    SCOPED_TRACE(observeTable ? "the table observed" : "the entries list observed");
    const RAMReference table = New(kObjectKeyHashTableClass);
    for (uint32_t i = 0; i < 20; ++i) Add(table, {Thing().Value(), 0x300 + i});
    const RAMReference observed = observeTable ? table : Entries(table);
    CommonHeader::OfData(Locator::Of(observed).BlockPointer()).SetObserved(true);
    Locator::Of(observed).SynchronizeWriteHitch();
    ASSERT_TRUE(Locator::Of(observed).WriteHitch());
    gChangeNotices = ChangeNoticeRecord();
    uint32_t tracked = 1;
    Send(table, kRehashTableOperation, kKeepHashTableSize, HostWord(&tracked));
    // The zeroing of the heads, then one head per entry; one header per entry.
    EXPECT_EQ(gChangeNotices.count, observeTable ? 21u : 20u);
    EXPECT_EQ(gChangeNotices.lastObject, observed);
  }
}

TEST_F(RenumberableHashTablesTest, SideListsFollowTheEntriesListThroughGrowthAndShrinking) {
  struct Case {
    const char* name;
    ClassNumber table;
    bool keyInSide;
  };
  for (Case c : {Case{"ObjectKeyHashTable", kObjectKeyHashTableClass, true},
                 Case{"ObjectValueHashTable", kObjectValueHashTableClass, false}}) {
    SCOPED_TRACE(c.name);
    RAMReference table = New(c.table);
    std::vector<RAMReference> things;
    for (uint32_t i = 0; i < 40; ++i) {
      things.push_back(Thing());
      uint32_t key = c.keyInSide ? things[i].Value() : 0x100 + i;
      Add(table, {key, c.keyInSide ? i : things[i].Value()});
    }
    EXPECT_EQ(Count(table), 64u);
    EXPECT_EQ(Count(Side(table)), 40u);
    for (uint32_t i = 0; i < 30; ++i) Remove(table, c.keyInSide ? things[i].Value() : 0x100 + i);
    // Shrunk at the 25th removal (15 entries, 23 %): the deleted entries and
    // their side words went; the five removed since wait on the free list.
    EXPECT_EQ(Count(table), 16u);
    EXPECT_EQ(Count(Entries(table)), 15u);
    EXPECT_EQ(Count(Side(table)), 15u);
    EXPECT_EQ(SideWords(table)[0], 0u);  // a removed entry's side word is cleared
    for (uint32_t i = 30; i < 40; ++i) {
      uint32_t key = c.keyInSide ? things[i].Value() : 0x100 + i;
      EXPECT_EQ(Find(table, key, {0, 0}), (std::vector<uint32_t>{key, c.keyInSide ? i : things[i].Value()})) << i;
    }
  }
}

TEST_F(RenumberableHashTablesTest, AnObjectValueTableKeepsTheLastWordOfEachEntryInItsSideList) {
  NewHashTableParameters twelve{.entrySize = 12, .initialLgTableSize = 0, .minPercentFull = 0, .maxPercentFull = 0};
  RAMReference table = New(kObjectValueHashTableClass, &twelve);
  EXPECT_EQ(Send(Entries(table), kStrideOperation), 12u);  // header, key, middle word
  EXPECT_EQ(Send(Side(table), kOwnsElementsOperation), 0u);
  RAMReference a = Thing();
  Add(table, {0x21, 0xABCD, a.Value()});
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{a.Value()}));
  EXPECT_EQ(Words(Object_PeekExtra(Entries(table)), 3), (std::vector<uint32_t>{0, 0x21, 0xABCD}));
  EXPECT_EQ(Find(table, 0x21, {0, 0, 0}), (std::vector<uint32_t>{0x21, 0xABCD, a.Value()}));
  Remove(table, 0x21);
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{0}));
}

TEST_F(RenumberableHashTablesTest, AClassNumberTableKeepsItsKeysAndObjectsInTwoLists) {
  NewHashTableParameters twelve{.entrySize = 12, .initialLgTableSize = 0, .minPercentFull = 0, .maxPercentFull = 0};
  NewClassNumberKeyObjectValueHashTableParameters parameters{0, &twelve};
  RAMReference table = New(kClassNumberKeyObjectValueHashTableClass, &parameters);
  RAMReference objects = ReadReferenceField(table, ClassNumberKeyObjectValueHashTableFields::objectsOffset);
  EXPECT_EQ(Object_ClassNumberOfObject(Side(table)), kClassNumberListClass);
  EXPECT_EQ(Object_ClassNumberOfObject(objects), kObjectListClass);
  EXPECT_EQ(Send(objects, kOwnsElementsOperation), 1u);  // made by the table: owning
  EXPECT_EQ(Send(table, kHashTableEntryBytesStoredSeparatelyOperation), 8u);
  EXPECT_EQ(Send(Entries(table), kStrideOperation), 8u);  // header and the third word

  RAMReference a = Thing(), b = Thing();
  Add(table, {0x25, a.Value(), 0xA1});
  Add(table, {0x15, b.Value(), 0xA2});  // same slot
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{0x25, 0x15}));
  EXPECT_EQ(Words(Object_PeekExtra(objects), 2), (std::vector<uint32_t>{a.Value(), b.Value()}));
  EXPECT_EQ(Words(Object_PeekExtra(Entries(table)), 4), (std::vector<uint32_t>{0, 0xA1, 1, 0xA2}));
  EXPECT_EQ(Find(table, 0x25, {0, 0, 0}), (std::vector<uint32_t>{0x25, a.Value(), 0xA1}));
  EXPECT_EQ(Find(table, 0x15, {0, 0, 0}), (std::vector<uint32_t>{0x15, b.Value(), 0xA2}));

  Remove(table, 0x25);
  EXPECT_EQ(SideWords(table), (std::vector<uint32_t>{0, 0x15}));
  EXPECT_EQ(Words(Object_PeekExtra(objects), 2), (std::vector<uint32_t>{0, b.Value()}));

  // A list given is used as it is.
  RAMReference given = New(kObjectListClass);
  NewClassNumberKeyObjectValueHashTableParameters withList{given.Value(), nullptr};
  RAMReference other = New(kClassNumberKeyObjectValueHashTableClass, &withList);
  EXPECT_EQ(ReadReferenceField(other, ClassNumberKeyObjectValueHashTableFields::objectsOffset), given);
  EXPECT_EQ(Send(other, kHashEntrySizeOperation), 8u);
}

// The entries list of a class number table holds only what follows the
// class number and the object; an entry written through a stride damaged
// wider than that would hand the plain table bytes past the caller's entry.
TEST_F(RenumberableHashTablesTest, AClassNumberTableWhoseStrideStoresMoreThanTheEntryRefusesTheWrite) {
  iBadObjectFormat = world.classes.World().NewObject(ClassNumber(600), 8);
  NewHashTableParameters twelve{.entrySize = 12, .initialLgTableSize = 0, .minPercentFull = 0, .maxPercentFull = 0};
  NewClassNumberKeyObjectValueHashTableParameters parameters{0, &twelve};
  RAMReference table = New(kClassNumberKeyObjectValueHashTableClass, &parameters);
  RAMReference a = Thing(), b = Thing();
  Add(table, {0x25, a.Value(), 0xA1});
  const std::vector<uint32_t> stored = Words(Object_PeekExtra(Entries(table)), 2);
  WriteWordField(Entries(table), kDataListStrideOffset, 12);  // the header and eight plain bytes
  EXPECT_EQ(Try([&] { Add(table, {0x15, b.Value(), 0xA2}); }), iBadObjectFormat);
  EXPECT_EQ(Words(Object_PeekExtra(Entries(table)), 2), stored);
}

}  // namespace
