// libFuzzer target: any bytes read as a frozen object list into a small
// world must be read or refused, never crash. Each input is read twice:
// into a plain block cluster and into an object cluster that keeps names
// and shared objects in its real tables. After a refusal the heap's used
// locators are as before, so are the object cluster's named and shared
// entries, and the heap checker finds nothing. (The
// locator pages that a refused stream's ranges added stay with the
// receiving cluster, empty, for its next objects: the heap's free space
// and the cluster's pages are not compared.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenClusterTables.h"
#include "Underpinnings/FrozenObjects/FrozenWorld.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"

namespace {

class FuzzWorld : public FrozenWorld {
 public:
  FuzzWorld() {
    SetLoggingMode(0);
    receiver = tables.NewObjectCluster();
    receiverNear = world.AddObject(receiver, 8, kFrozenPlainClass);
  }

  uint32_t UsedLocators() {
    LocatorStatisticParams all{};
    DirectoryOf(world.heap).LocatorStatistics(&all);
    return all.numUsed;
  }

  // The receiving object cluster's live names and sharing-table entries.
  uint32_t TableEntries() {
    ObjectClusterFields fields(receiver);
    RAMReference names = ObjectNameDictionary_HashTable(fields.NameDictionary());
    return ClosedObjectHashTable_NumEntries(names) - ClosedObjectHashTable_NumDeletedEntries(names) +
           uint32_t(ObjectMethod(fields.SharedObjects().Value(), kEntryCountOperation)) +
           uint32_t(ObjectMethod(fields.SharedObjectReferenceCounts().Value(), kEntryCountOperation));
  }

  void ReadOne(const uint8_t* data, size_t size) {
    Bytes bytes(data, data + size);
    for (RAMReference into : {near, receiverNear}) {
      uint32_t before = UsedLocators();
      uint32_t entries = TableEntries();
      BytesInput input(bytes, streamError);
      RAMReference list = nilObject;
      RAMReference raised = Try([&] { list = Flattener_ReadFrozenObjectList(input, into, {}); });
      if (!raised.IsNil()) {
        if (raised != streamError && raised != iFlattenerDecodingError && raised != iCannotAllocateMemory) std::abort();
        if (UsedLocators() != before || TableEntries() != entries) std::abort();
      }
      if (DirectoryOf(world.heap).CheckConsistency() != 0) std::abort();
    }
  }

  FrozenClusterTables tables{*this};
  RAMReference receiver, receiverNear;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh world for each input keeps the inputs independent.
  FuzzWorld world;
  world.ReadOne(data, size);
  return 0;
}
