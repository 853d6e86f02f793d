// What a persistent cluster answers about its objects as a whole: the runs
// of originals and of changes that a flattener writes, and the shared
// objects of its original version.
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

// One side's pending run of adjacent locators.
struct PendingRun {
  ObjectRangeFunction function;
  void* userParameters;
  RAMReference first;
  uint32_t count = 0;

  // Passes the run (if any) to the function; its answer.
  uint32_t Flush() {
    if (count == 0) return 0;
    uint32_t answer = function(first, count, userParameters);
    count = 0;
    return answer;
  }
  // Adds the locator: it continues the run when it follows the run's last
  // locator, else the run is passed on and a new one starts with it.
  uint32_t Add(RAMReference reference) {
    if (function == nullptr) return 0;
    if (count != 0 && reference.Value() == first.Value() + 8 * count) {
      ++count;
      return 0;
    }
    uint32_t answer = Flush();
    first = reference;
    count = 1;
    return answer;
  }
};

struct RangeWalk {
  RAMReference cluster;
  PendingRun originals;
  PendingRun changes;
};

uint32_t ClassifyOne(RAMReference reference, void* p) {
  auto* walk = static_cast<RangeWalk*>(p);
  uint32_t flags = Locator::Of(reference).FlagsAndClass();
  if ((flags & (1u << Locator::archivePos)) != 0) return 0;
  bool original = false;
  bool change = false;
  switch (Locator::GenerationOf(flags)) {
    case Locator::kGenerationNone:
      if (reference == walk->cluster)
        return walk->originals.function == nullptr ? 0
                                                   : walk->originals.function(reference, 1, walk->originals.userParameters);
      change = true;
      break;
    case Locator::kGenerationUncommitted:
      change = !PersistentCluster_GetCommittedVersion(walk->cluster, reference).IsNil();
      original = !PersistentCluster_GetPristineVersion(walk->cluster, reference).IsNil();
      break;
    case Locator::kGenerationCommitted:
      change = true;
      original = !PersistentCluster_GetPristineVersion(walk->cluster, reference).IsNil();
      break;
    case Locator::kGenerationPristine:
      original = true;
      break;
  }
  if (original)
    if (uint32_t answer = walk->originals.Add(reference); answer != 0) return answer;
  if (change) return walk->changes.Add(reference);
  return 0;
}

}  // namespace

uint32_t PersistentCluster_EachObjectRangeInCluster(RAMReference cluster, ObjectRangeFunction originals,
                                                    void* originalsParameters, ObjectRangeFunction changes,
                                                    void* changesParameters) {
  RangeWalk walk{cluster, {originals, originalsParameters, nilObject}, {changes, changesParameters, nilObject}};
  RAMHeap heap = PersistentCluster_TargetHeap(cluster);
  if (uint32_t answer = DirectoryOf(heap).EachLocatorInCluster(&ClassifyOne, cluster, &walk); answer != 0)
    return answer;
  if (uint32_t answer = walk.originals.Flush(); answer != 0) return answer;
  return walk.changes.Flush();
}

RAMReference PersistentCluster_FindMatchingSharedObject(RAMReference cluster, RAMReference object) {
  RAMReference found = ObjectCluster_FindMatchingSharedObject(cluster, object);
  if (!found.IsNil()) return found;
  RAMReference pristine = ReadReferenceField(cluster, PersistentClusterFields::pristineSharedObjectsOffset);
  if (pristine.IsNil()) return nilObject;
  uint32_t crc = uint32_t(Intrinsic(kComputeFullCRCIntrinsic, object.Value()));
  return FindEqualSharedObjectIn(pristine, crc, object, BewareUninstalledClasses(cluster));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kPersistentCluster_EachObjectRangeInCluster,
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_EachObjectRangeInCluster(
           Ref(cluster), reinterpret_cast<ObjectRangeFunction>(a.words[0]), reinterpret_cast<void*>(a.words[1]),
           reinterpret_cast<ObjectRangeFunction>(a.words[2]), reinterpret_cast<void*>(a.words[3]));
     }},
    {kPersistentCluster_FindMatchingSharedObject,
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_FindMatchingSharedObject(Ref(cluster), Ref(a.words[0])).Value();
     }},
};

}  // namespace

void InstallPersistentClusterRangeRoutines() {
  RegisterSystemRoutines(kRoutines);
}
