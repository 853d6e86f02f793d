/*
 * Works out how much memory a system box stands for. An ordinary box asks its container, while the
 * miscellaneous box takes what is left of main memory after the free bytes and the other boxes on
 * the main shelf, so its size depends on theirs. Destroying a box's contents runs the same
 * calculation again to renew the stored size.
 */
#include "Applications/Storeroom/SystemStorageBox.h"

#include "Applications/Storeroom/MemoryThermometer.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StorageContainer.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Applications/Storeroom/StoreroomShelf.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "SystemNumbers.h"

// While this is nil, no box counts as accounted for and InstallSelf does nothing.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainStoreroomShelf;

using namespace storeroom_code_words;

namespace {
constexpr uint32_t kLogoImage = _SystemStorageBox_logoImage_fixedOffset_;


// The sizes of the main shelf's boxes other than the miscellaneous one.
uint64_t AccountedMemory() {
  // The sum is kept in 64 bits so that adding many 32-bit sizes cannot wrap.
  uint64_t used = 0;
  if (!Exists(iMainStoreroomShelf)) return 0;
  const RAMReference list = StoreroomShelf_List(iMainStoreroomShelf);
  if (!Exists(list)) return 0;
  for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i) {
    const RAMReference box = SendRef(list, operation_At, i);
    // The miscellaneous box must be skipped: its own size is computed from this sum, so asking it
    // would recurse without end. The class test comes first, so the flag is read only from a
    // storage box.
    if (Is(box, kStorageBoxClass) && !StorageBox_Flag(box, kIsMiscellaneous))
      used += Send(box, operation_CalculateMemorySize);
  }
  return used;
}
}  // namespace

// Signed 64-bit arithmetic lets an overcount show as a negative number, which becomes 0. A total
// of 4096 with 3000 used and 500 free leaves 596; with 3900 used it would be -304, so 0.
uint32_t UnaccountedMemory(uint32_t total, uint64_t used, uint32_t free) {
  const int64_t left = int64_t(total) - int64_t(used) - int64_t(free);
  return left > 0 ? uint32_t(left) : 0;
}

uint32_t SystemStorageBox_CalculateMemorySize(RAMReference box) {
  if (StorageBox_Flag(box, kIsMiscellaneous)) {
    // Without the built-in memory object, free counts as 0 and the free bytes end up in the
    // miscellaneous size.
    const uint32_t free = Exists(iInternalMemory) ? Send(iInternalMemory, operation_DisplayedTotalFreeBytes) : 0;
    return UnaccountedMemory(MainMemorySpan(), AccountedMemory(), free);
  }
  const RAMReference content = StorageBox_Package(box);
  // A box whose package is not a storage container has size 0.
  return Is(content, kStorageContainerClass) ? Send(content, operation_StorageObjectsSize) : 0;
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_DestroySystemStorageContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference content = StorageBox_Package(Ref(s));
       if (Exists(content)) Send(content, operation_DestroySystemStorageContents);
       // The size is taken after the contents are destroyed and stored before the box is dirtied,
       // so a redraw finds the new value. This also happens when the box has no package.
       WriteWordField(Ref(s), storage_box_fields::kMemorySize, Send(Ref(s), operation_CalculateMemorySize));
       Send(Ref(s), operation_DirtyContent);
       IntrinsicIfEntered(kAttemptRecoveryIntrinsic);
       return 0;
     },
     "SystemStorageBox_DestroySystemStorageContents"},
    {operation_CalculateMemorySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SystemStorageBox_CalculateMemorySize(Ref(s)); },
     "SystemStorageBox_CalculateMemorySize"},
    {operation_InstallSelf.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (Exists(iMainStoreroomShelf)) Send(iMainStoreroomShelf, operation_InstallInto, W(s));
       return 0;
     },
     "SystemStorageBox_InstallSelf"},
    {operation_Image.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kLogoImage).Value(); },
     "SystemStorageBox_Image"},
    {operation_MatchImage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "SystemStorageBox_MatchImage"},
};
constexpr auto kEntries = StoreroomEntries(kMethods, kSystemStorageBoxFirst);
// The table already holds five methods, so adding a sixth stops the build here.
static_assert(std::size(kMethods) <= 5);

}  // namespace

std::span<const SystemMethod> SystemStorageBoxOperations() { return kEntries; }
void InstallSystemStorageBoxRoutines() {
  // iMainStoreroomShelf is bound when the image holds the main shelf (not
  // yet: it stays nil).
  InstallMethods(kMethods, kSystemStorageBoxFirst);
}
