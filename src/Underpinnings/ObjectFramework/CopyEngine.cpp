#include "Underpinnings/ObjectFramework/CopyEngine.h"

#include <vector>

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {

uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }

bool IsImaginary(RAMReference reference) {
  if (!IsUsableReference(reference.Value())) return false;
  Locator locator = Locator::Of(reference);
  Locator::ObjectKind kind = locator.Kind();
  return (kind == Locator::kUnattached || kind == Locator::kUnattachedSlow) &&
         locator.Data() == uint32_t(Locator::kImaginary);
}

// The byte offsets of the object's strong reference words.
std::vector<uint32_t> StrongReferenceOffsets(RAMReference object) {
  std::vector<uint32_t> offsets;
  ObjectWordsFormat format;
  if (!Object_ObjectFormat(object, format)) return offsets;
  for (int32_t i = 0; i < format.fixedFormat.numWords; ++i)
    if (format.fixedFormat.wordFormats[i] == strongObjectWord) offsets.push_back(4 * uint32_t(i));
  const ObjectExtraFormat& extra = format.extraFormat;
  for (int32_t r = 0; r < extra.numRuns; ++r) {
    const ExtraFormatRun& run = extra.runs[r];
    if (run.format != strongObjectWord) continue;
    for (uint32_t j = 0; j < run.count; ++j)
      offsets.push_back(uint32_t(extra.extraOffset) + run.offset + run.stride * j);
  }
  return offsets;
}

class Gathering {
 public:
  Gathering(OwnedObjectFilter filter, void* parameters, bool allowUnattached)
      : filter_(filter), parameters_(parameters), allowUnattached_(allowUnattached) {}

  RAMReference Run(RAMReference self) {
    list_ = ObjectList_NewNonOwningList();
    Append(self);
    for (uint32_t position = 1; position <= Count(list_); ++position) {
      RAMReference original(uint32_t(ObjectMethod(list_.Value(), kAtOperation, Arguments(position))));
      if (!Object_HasObject(original.Value())) continue;
      // Read every word first: adding to the list allocates, and the
      // original's block may move.
      std::vector<RAMReference> references;
      for (uint32_t offset : StrongReferenceOffsets(original))
        references.push_back(ReadReferenceField(original, offset));
      for (RAMReference reference : references) AddOne(reference);
    }
    return list_;
  }

 private:
  void AddOne(RAMReference reference) {
    if (reference.IsNil() || Object_IsIndexical(reference) || IsImaginary(reference)) return;
    if (!allowUnattached_ && !Object_HasObject(reference.Value())) return;
    if (filter_ != nullptr) reference = filter_(reference, parameters_);
    if (reference.IsNil()) return;
    for (RAMReference seen : seen_)
      if (seen == reference) return;
    Append(reference);
  }
  void Append(RAMReference reference) {
    seen_.push_back(reference);
    ObjectMethod(list_.Value(), kAddLastOperation, Arguments(reference.Value()));
  }

  OwnedObjectFilter filter_;
  void* parameters_;
  bool allowUnattached_;
  RAMReference list_;
  std::vector<RAMReference> seen_;
};

RAMReference DropShared(RAMReference candidate, void*) {
  return Object_SharedState(candidate) == objectIsShared ? nilObject : candidate;
}

}  // namespace

RAMReference Object_OwnedObjectsWithFilter(RAMReference object, OwnedObjectFilter filter, void* parameters,
                                           bool allowUnattached) {
  return Gathering(filter, parameters, allowUnattached).Run(Object_DirectID(object));
}

RAMReference Object_OwnedObjects(RAMReference object) {
  return Object_OwnedObjectsWithFilter(object, nullptr, nullptr, false);
}

RAMReference Object_OwnedNonSharedObjects(RAMReference object) {
  return Object_OwnedObjectsWithFilter(object, &DropShared, nullptr, false);
}

RAMReference Object_OwnedNonSharedObjectsIgnoreUnattached(RAMReference object) {
  return Object_OwnedNonSharedObjects(object);
}

RAMReference Object_OwnedObjectsIncludeUnattached(RAMReference object) {
  return Object_OwnedObjectsWithFilter(object, nullptr, nullptr, true);
}

void DestroyOwnedObjectsList(RAMReference list) {
  if (list.IsNil()) return;
  ObjectMethod(Object_Cluster(list).Value(), kRemoveObjectOperation, Arguments(list.Value()));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kObject_OwnedObjects,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_OwnedObjects(Ref(o)).Value(); }},
    {kObject_OwnedNonSharedObjects,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_OwnedNonSharedObjects(Ref(o)).Value(); }},
    {kObject_OwnedNonSharedObjectsIgnoreUnattached,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       return Object_OwnedNonSharedObjectsIgnoreUnattached(Ref(o)).Value();
     }},
    {kObject_OwnedObjectsIncludeUnattached,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_OwnedObjectsIncludeUnattached(Ref(o)).Value(); }},
};

}  // namespace

void InstallCopyEngineRoutines() { RegisterSystemRoutines(kRoutines); }
