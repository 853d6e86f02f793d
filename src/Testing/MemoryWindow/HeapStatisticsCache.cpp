/*
 * Keeps a copy of one heap's statistics in an object's extra data, so that views can draw and
 * compare figures without going through the heap each time. New figures come in through
 * ForceUpdate, which stores them and stamps the change time only when they differ from the copy.
 * CacheMoreRecent decides whether a comparison is due and whether a view's last drawing is behind
 * that stamp. The record crosses between the host struct and simulated memory as 32-bit words. The
 * extra data must have its size before anything reads the copy, and Init sees to that order.
 */
#include "Testing/MemoryWindow/HeapStatisticsCache.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Testing/MemoryWindow/MemoryWindowCodeWords.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

using namespace memory_window_code_words;

namespace {
constexpr uint32_t kTargetedHeap = _HeapStatisticsCache_targetedHeap_fixedOffset_;
constexpr uint32_t kLastChanged = _HeapStatisticsCache_lastChanged_fixedOffset_;
constexpr uint32_t kLastChecked = _HeapStatisticsCache_lastChecked_fixedOffset_;
// 56 bytes give 14 words; this bounds the loops and word arrays below.
constexpr uint32_t kWords = kHeapStatisticsRecordBytes / 4;
// A field added to the struct stops the build here until the byte size and both conversions are
// extended.
static_assert(sizeof(HeapStatisticParams) == kHeapStatisticsRecordBytes);

// The record as words, in its fields' order (the record has no padding).
void ToWords(const HeapStatisticParams& p, uint32_t (&words)[kWords]) {
  const uint32_t values[kWords] = {p.heapStart,           p.heapEnd,
                                   p.freeSpace,           p.contiguousFreeSpace,
                                   p.nonrelocatableSize,  p.relocatableSize,
                                   p.purgeableSize,       p.transientSize,
                                   p.lockedRelocatableSize, p.lowestNonrelocatableBlock,
                                   p.subheapCount,        p.uncommittedShadowSize,
                                   p.committedShadowSize, p.noGenerationSize};
  for (uint32_t i = 0; i < kWords; ++i) words[i] = values[i];
}

// Initialises by position, so w[i] must be the field that ToWords puts at index i. If the two
// orders differed, figures would come back under the wrong names without an error.
HeapStatisticParams FromWords(const uint32_t (&w)[kWords]) {
  return HeapStatisticParams{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13]};
}

// The cached record, read word by word from the extra data (big-endian in
// simulated memory).
HeapStatisticParams Cached(RAMReference self) {
  uint32_t words[kWords] = {};
  // The address is used only between the begin and end calls; the words are copied to the host
  // before access ends.
  const Address extra = Object_BeginReadExtra(self);
  for (uint32_t i = 0; i < kWords; ++i) words[i] = Board::Load32(extra + 4 * i);
  Object_EndReadExtra(self);
  return FromWords(words);
}

void Store(RAMReference self, const HeapStatisticParams& p) {
  uint32_t words[kWords];
  ToWords(p, words);
  const Address extra = Object_BeginModifyExtra(self);
  for (uint32_t i = 0; i < kWords; ++i) Board::Store32(extra + 4 * i, words[i]);
  Object_EndModifyExtra(self);
}

// Compares converted words, so a difference in a single figure counts as a change.
bool Same(const HeapStatisticParams& a, const HeapStatisticParams& b) {
  uint32_t x[kWords], y[kWords];
  ToWords(a, x);
  ToWords(b, y);
  for (uint32_t i = 0; i < kWords; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
}  // namespace

HeapStatisticParams ReadHeapStatistics(uint32_t heap) {
  HeapStatisticParams params{};
  if (heap != 0) RAMHeap(Address(heap)).HeapStatistics(&params);
  return params;
}

// The order matters: the target is written first because ForceUpdate reads it, and the extra data
// gets its size before ForceUpdate reads and writes the record there. The inherited Init runs
// last, when the figures are already in place.
void HeapStatisticsCache_Init(RAMReference self, uint32_t heap) {
  WriteWordField(self, kTargetedHeap, heap);
  Object_SetExtraSize(self, kHeapStatisticsRecordBytes);
  HeapStatisticsCache_ForceUpdate(self, Now());
  InheritedObjectMethod(kHeapStatisticsCacheClass, self.Value(), operation_Init, Arguments(0));
}

// Returns true only if the figures differed. With equal figures neither the record nor lastChanged
// is touched, so views that have already drawn them are not made to look behind.
bool HeapStatisticsCache_ForceUpdate(RAMReference self, uint32_t now) {
  const HeapStatisticParams current = ReadHeapStatistics(ReadWordField(self, kTargetedHeap));
  if (Same(current, Cached(self))) return false;
  Store(self, current);
  WriteWordField(self, kLastChanged, now);
  return true;
}

bool HeapStatisticsCache_CacheMoreRecent(RAMReference self, uint32_t shownTime) {
  const uint32_t previous = ReadWordField(self, kLastChecked);
  const uint32_t now = Now();
  WriteWordField(self, kLastChecked, now);
  // Unsigned subtraction survives the clock's wrap: previous 0xFFFFFF00 and now 0x00000800 give
  // 0x900, or 2304 ms, which is over the limit of 2000. A change found here answers the view at
  // once, whatever time it showed.
  if (now - previous > kHeapCompareMilliseconds && HeapStatisticsCache_ForceUpdate(self, now)) return true;
  // Read after the possible update. With a change at 50000, a view shown at 49999 is behind, one
  // shown from 50000 to 90000 is current, and one shown at 90001 is asked to redraw because more
  // than 40000 ms lie between.
  const uint32_t lastChanged = ReadWordField(self, kLastChanged);
  // Unsigned milliseconds: "after" and "before" by the wrapped difference.
  if (int32_t(shownTime - lastChanged) > int32_t(kHeapStaleMilliseconds)) return true;
  return int32_t(shownTime - lastChanged) < 0;
}

HeapStatisticParams HeapStatisticsCache_CurrentHeapStatistics(RAMReference self) { return Cached(self); }
uint32_t HeapStatisticsCache_LastChanged(RAMReference self) { return ReadWordField(self, kLastChanged); }
uint32_t HeapStatisticsCache_TargetedHeap(RAMReference self) { return ReadWordField(self, kTargetedHeap); }

namespace {

using namespace native_routine_table;

// Writes the record as the caller's host memory expects it.
void CopyOut(RAMReference self, ArgumentWord out) {
  // With a null destination nothing is read or written.
  if (HeapStatisticParams* p = P<HeapStatisticParams>(out)) *p = Cached(self);
}

// The table feeds both the operation entries and the installed routines. Both are given the same
// first number, which has to stay so for an operation to reach its own routine.
const NamedMethod kMethods[] = {
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const auto* p = P<const HeapStatisticsCacheParameters>(a.words[0]);
       // Without parameters the target is heap 0, whose figures read as zeros.
       HeapStatisticsCache_Init(Ref(s), p != nullptr ? p->heap : 0);
       return 0;
     },
     "HeapStatisticsCache_Init"},
    {operation_LastChanged.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HeapStatisticsCache_LastChanged(Ref(s)); },
     "HeapStatisticsCache_LastChanged"},
    {operation_SetLastChanged.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Moves the change time alone; the record stays as it is, so this alters which views count
       // as behind without a new comparison.
       WriteWordField(Ref(s), kLastChanged, W(a.words[0]));
       return 0;
     },
     "HeapStatisticsCache_SetLastChanged"},
    {operation_CacheMoreRecent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HeapStatisticsCache_CacheMoreRecent(Ref(s), W(a.words[0])) ? 1 : 0;
     },
     "HeapStatisticsCache_CacheMoreRecent"},
    {operation_CurrentHeapStatistics.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CopyOut(Ref(s), a.words[0]);
       return 0;
     },
     "HeapStatisticsCache_CurrentHeapStatistics"},
    {operation_ForceUpdate.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HeapStatisticsCache_ForceUpdate(Ref(s), W(a.words[0])) ? 1 : 0;
     },
     "HeapStatisticsCache_ForceUpdate"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHeapStatisticsCacheFirst);

}  // namespace

std::span<const SystemMethod> HeapStatisticsCacheOperations() { return kEntries; }
void InstallHeapStatisticsCacheRoutines() { InstallMethods(kMethods, kHeapStatisticsCacheFirst); }
