// A cluster world for the closed hash tables: both classes sized, a block
// cluster current, objects to use as keys, and a stand-in name dictionary
// whose RemoveNameAt records the slot and removes it from the table it
// serves.
#pragma once

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

namespace closed_hash_test {

inline constexpr ClassNumber kDictionaryClass{1383};

struct DictionaryCalls {
  RAMReference table;
  std::vector<uint32_t> removedSlots;
  std::vector<uint32_t> removedData;
};
inline DictionaryCalls gDictionary;

inline ArgumentWord RecordRemoveNameAt(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  uint32_t slot = uint32_t(arguments.words[0]);
  gDictionary.removedSlots.push_back(slot);
  gDictionary.removedData.push_back(uint32_t(ObjectMethod(gDictionary.table.Value(), kEntryDataAtOperation, Arguments(slot))));
  ObjectMethod(gDictionary.table.Value(), kRemoveEntryAtOperation, Arguments(slot));
  return 0;
}

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}
template <class... Values>
int32_t SendSlot(RAMReference object, OperationNumber operation, Values... values) {
  return int32_t(Send(object, operation, values...));
}

class ClosedHashTableWorld {
 public:
  static constexpr uint32_t kHeapSize = 0x80000;

  ClosedHashTableWorld() {
    InstallSystemExceptions(world.classes.World());
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4210), &RecordRemoveNameAt);
    world.classes.DefineClass(kDictionaryClass, {.precedence = {1}, .operations = {NativeEntry(0x11e1, SystemCode(4210))}});
    world.SetFixedWords(kClosedObjectHashTableClass, 2);
    world.SetFixedWords(kClosedShadowedHashTableClass, 2);
    world.SetFixedWords(kDictionaryClass, 0);
    // The volume's header, which the next boot's proxy reads.
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + kHeapSize, world.heap, world.volume);
    cluster = world.NewCluster();
    gCurrentCluster = cluster;
    gDictionary = {};
    dictionary = RAMReference(uint32_t(ClassMethod(kDictionaryClass, kNewClassOperation, Arguments(kNoInitParameters))));
  }
  ~ClosedHashTableWorld() {
    gDictionary = {};
  }

  RAMReference NewTable(ClassNumber k, uint32_t initialEntries) {
    NewFixedListParameters parameters{initialEntries};
    return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(&parameters))));
  }
  // n plain objects of the cluster, to be keys.
  std::vector<RAMReference> NewObjects(uint32_t n) {
    std::vector<RAMReference> objects;
    for (uint32_t i = 0; i < n; ++i) objects.push_back(world.AddObject(cluster, 8, ClassNumber(1)));
    return objects;
  }
  uint32_t Key(RAMReference table, RAMReference object) { return HashKeyOfObject(table, object); }

  // The next boot after a power loss in an operation on the table, as far
  // as the tables care: the pending atomic write is finished, the host's
  // bracket counts start afresh, and the table's block, whose modifying
  // flag the cut left set, is no longer being modified.
  void Reboot(RAMReference table) {
    ASSERT_EQ(FinishPendingAtomicWrite(TableAtomicWriteState(table), Proxy()), 1u);
    gBracketState = BracketState();
    CommonHeader::OfData(Locator::Of(table).BlockPointer()).SetModifyingBlock(false);
  }

  PrimordialHeapProxy Proxy() const { return PrimordialHeapProxy(world.region); }

  ClusterWorld world{kHeapSize};
  RAMReference cluster;
  RAMReference dictionary;
};

}  // namespace closed_hash_test
