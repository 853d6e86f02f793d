/*
 * Keeps one figure, the free bytes last reported by built-in memory, and derives the bar and its
 * two texts from it. UpdateLevel stores the figure and then runs the inherited routine; the other
 * routines only read it, so they are as fresh as the last update. The routine bound to
 * PercentMemoryFree answers the share in use, measured against the main heap's span, while the
 * used-memory text measures against the device's TotalSize.
 */
#include "Applications/Storeroom/MemoryThermometer.h"

#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "SystemNumbers.h"

using namespace storeroom_code_words;

namespace {
constexpr uint32_t kFreeMemory = _MemoryThermometer_freeMemory_fixedOffset_;

RAMReference Kilobytes(uint32_t bytes) { return RAMReference(uint32_t(Intrinsic(intrinsic_NumeralInKBytes, bytes))); }
uint32_t FreeMemory(RAMReference self) { return ReadWordField(self, kFreeMemory); }
}  // namespace

uint32_t PercentInUse(uint32_t total, uint32_t freeMemory) {
  // Besides avoiding a division by zero, this keeps the unsigned subtraction below from wrapping
  // when more is free than the total.
  if (total == 0 || freeMemory >= total) return 0;
  // With total 1000 and free 750, 250 * 100 is shifted to 1638400000 and divided by 1000, giving
  // 1638400, which is 25.0 in 16.16.
  return uint32_t((uint64_t(total - freeMemory) * 100 << 16) / total);
}

uint32_t MainMemorySpan() {
  const RAMHeap heap = MainRAMHeap();
  // A span of 0 makes PercentInUse answer 0.
  if (heap.IsNil()) return 0;
  return heap.HeapEnd() - heap.LocatorArray();
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_UpdateLevel.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t free = Exists(iInternalMemory) ? Send(iInternalMemory, operation_DisplayedTotalFreeBytes) : 0;
       // Stored before the inherited routine runs, so that a reader called from there sees the new
       // figure.
       WriteWordField(Ref(s), kFreeMemory, free);
       return InheritedObjectMethod(kMemoryThermometerClass, s, operation_UpdateLevel, a);
     },
     "MemoryThermometer_UpdateLevel"},
    {operation_PercentMemoryFree.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PercentInUse(MainMemorySpan(), FreeMemory(Ref(s))); },
     "MemoryThermometer_PercentMemoryFree"},
    {operation_FreeMemoryInKBytesText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Kilobytes(FreeMemory(Ref(s))).Value(); },
     "MemoryThermometer_FreeMemoryInKBytesText"},
    {operation_UsedMemoryInKBytesText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const uint32_t total = Exists(iInternalMemory) ? Send(iInternalMemory, operation_TotalSize) : 0;
       const uint32_t free = FreeMemory(Ref(s));
       // The total is asked for now but the free figure dates from the last update, so the
       // difference is held at 0 rather than allowed to wrap.
       return Kilobytes(total > free ? total - free : 0).Value();
     },
     "MemoryThermometer_UsedMemoryInKBytesText"},
};
constexpr auto kEntries = StoreroomEntries(kMethods, kMemoryThermometerFirst);
static_assert(std::size(kMethods) <= 4);

}  // namespace

std::span<const SystemMethod> MemoryThermometerOperations() { return kEntries; }
void InstallMemoryThermometerRoutines() { InstallMethods(kMethods, kMemoryThermometerFirst); }
