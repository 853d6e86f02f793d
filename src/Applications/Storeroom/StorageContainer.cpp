#include "Applications/Storeroom/StorageContainer.h"

#include <algorithm>

#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "SystemNumbers.h"

using namespace storeroom_code_words;

namespace {

constexpr ClassNumber kObjectListClassNumber = ObjectList_;

struct AddToStorageListParameters {
  RAMReference storageList;
  RAMReference nearThis;
  bool nearObjectsOnly;
};
struct CountObjectsParameters {
  RAMReference nearThis;
  bool nearObjectsOnly;
  uint32_t count;
};

uint32_t AddToStorageList(RAMReference object, void* p) {
  auto* parameters = static_cast<AddToStorageListParameters*>(p);
  if (!parameters->nearObjectsOnly || Object_Near(object, parameters->nearThis))
    Send(parameters->storageList, operation_AddTo, object.Value());
  return 0;
}
uint32_t CountObjects(RAMReference object, void* p) {
  auto* parameters = static_cast<CountObjectsParameters*>(p);
  if (!parameters->nearObjectsOnly || Object_Near(object, parameters->nearThis)) ++parameters->count;
  return 0;
}

void Walk(RAMReference container, ObjectFunction function, void* parameters) {
  Send(container, operation_EachStorageObject, HostWord(reinterpret_cast<void*>(function)), HostWord(parameters));
}

// A new list of the container's objects (only those near it when asked).
RAMReference StorageList(RAMReference container, bool nearObjectsOnly) {
  const RAMReference list = Object_NewTransient(kObjectListClassNumber, 0);
  AddToStorageListParameters parameters{list, container, nearObjectsOnly};
  Walk(container, &AddToStorageList, &parameters);
  return list;
}

void ClearAndDestroy(RAMReference list) {
  if (!Exists(list)) return;
  Send(list, operation_Clear);
  Object_Destroy(list);
}

constexpr uint32_t kStoredSize = _CachesStorageSize_storedSize_fixedOffset_;

}  // namespace

uint32_t StorageContainer_CalcStorageObjectsSize(RAMReference container) {
  const RAMReference list = StorageList(container, true);
  const int64_t size = int64_t(Send(list, operation_DestroySize)) - int64_t(Object_FlatSize(list));
  ClearAndDestroy(list);
  return uint32_t(std::max<int64_t>(size, 0));
}

uint32_t StorageContainer_StorageObjectsCount(RAMReference container, bool nearObjectsOnly) {
  CountObjectsParameters parameters{container, nearObjectsOnly, 0};
  Walk(container, &CountObjects, &parameters);
  return parameters.count;
}

RAMReference StorageContainer_CopyContentsIntoNewPackage(RAMReference container, RAMReference device,
                                                        bool nearObjectsOnly) {
  const RAMReference indexical = SendRef(container, operation_StorageInstallIndexical);
  const RAMReference list = StorageList(container, nearObjectsOnly);
  const RAMReference copied = SendRef(list, operation_CopyIntoNewPackage, device.Value());
  RAMReference package;
  if (Exists(copied)) {
    package = Object_Cluster(copied);
    const RAMReference contents = SendRef(package, operation_PackageContents);
    const uint32_t count = Send(copied, operation_Count);
    for (uint32_t i = 1; i <= count; ++i) {
      const RAMReference element = SendRef(copied, operation_At, i);
      Send(element, operation_SetCanDelete, 1u);
      if (Send(contents, operation_SearchForInstallee, element.Value()) == 0)
        Send(contents, operation_AddInstallEntry, element.Value(), indexical.Value());
    }
  }
  ClearAndDestroy(copied);
  ClearAndDestroy(list);
  return package;
}

uint32_t CachesStorageSize_StorageObjectsSize(RAMReference self) {
  const uint32_t stored = ReadMixinField(FieldType::kWord, self, kStoredSize, 0, kCachesStorageSizeClass);
  if (stored != 0) return stored;
  const uint32_t size = StorageContainer_CalcStorageObjectsSize(self);
  WriteMixinField(FieldType::kWord, self, kStoredSize, 0, size, kCachesStorageSizeClass);
  return size;
}

void CachesStorageSize_ResetStorageSizeCache(RAMReference self) {
  WriteMixinField(FieldType::kWord, self, kStoredSize, 0, 0, kCachesStorageSizeClass);
}

namespace {

using namespace native_routine_table;

const NamedMethod kContainerMethods[] = {
    {operation_CopyIntoNewPackage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StorageContainer_CopyContentsIntoNewPackage(Ref(s), Ref(a.words[0]), false).Value();
     },
     "StorageContainer_CopyIntoNewPackage"},
    {operation_StorageObjectsCount.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StorageContainer_StorageObjectsCount(Ref(s), Yes(W(a.words[0])));
     },
     "StorageContainer_StorageObjectsCount"},
    {operation_CopyContentsIntoNewPackage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StorageContainer_CopyContentsIntoNewPackage(Ref(s), Ref(a.words[0]), Yes(W(a.words[1]))).Value();
     },
     "StorageContainer_CopyContentsIntoNewPackage"},
    {operation_CalcStorageObjectsSize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StorageContainer_CalcStorageObjectsSize(Ref(s)); },
     "StorageContainer_CalcStorageObjectsSize"},
};
const NamedMethod kCacheMethods[] = {
    {operation_ResetStorageSizeCache.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CachesStorageSize_ResetStorageSizeCache(Ref(s)), 0; },
     "CachesStorageSize_ResetStorageSizeCache"},
};
constexpr auto kContainerEntries = StoreroomEntries(kContainerMethods, kStorageContainerFirst);
constexpr auto kCacheEntries = StoreroomEntries(kCacheMethods, kCachesStorageSizeFirst);
static_assert(std::size(kContainerMethods) <= 4 && std::size(kCacheMethods) <= 2);

}  // namespace

std::span<const SystemMethod> StorageContainerOperations() { return kContainerEntries; }
std::span<const SystemMethod> CachesStorageSizeOperations() { return kCacheEntries; }

void InstallStorageContainerRoutines() {
  InstallMethods(kContainerMethods, kStorageContainerFirst);
  InstallMethods(kCacheMethods, kCachesStorageSizeFirst);
}
