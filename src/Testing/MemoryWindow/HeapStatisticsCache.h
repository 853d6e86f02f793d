// HeapStatisticsCache: the memory window's copy of one heap's statistics.
// Fields, in order: targetedHeap (the heap's record address), lastChanged
// and lastChecked (milliseconds of the system's clock); extra data: the
// heap's 14-word statistics record, as the memory manager fills it.
//
// The figures are compared with the heap at most every 2000 ms when a view
// asks whether it is behind (CacheMoreRecent), and at once by ForceUpdate.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "HeapStatisticsCache.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHeapStatisticsCacheClass = HeapStatisticsCache_;
// The record's size in the extra data.
inline constexpr uint32_t kHeapStatisticsRecordBytes = 56;
// How often a view's question compares the cache with its heap.
inline constexpr uint32_t kHeapCompareMilliseconds = 2000;
// A view that showed figures this much older than their change redraws.
inline constexpr uint32_t kHeapStaleMilliseconds = 40000;

// The parameters of Init: the heap's record address.
struct HeapStatisticsCacheParameters {
  uint32_t heap;
};

// The heap's own statistics now (all zero for a nil heap).
HeapStatisticParams ReadHeapStatistics(uint32_t heap);

void HeapStatisticsCache_Init(RAMReference self, uint32_t heap);
bool HeapStatisticsCache_ForceUpdate(RAMReference self, uint32_t now);
bool HeapStatisticsCache_CacheMoreRecent(RAMReference self, uint32_t shownTime);
HeapStatisticParams HeapStatisticsCache_CurrentHeapStatistics(RAMReference self);
uint32_t HeapStatisticsCache_LastChanged(RAMReference self);
uint32_t HeapStatisticsCache_TargetedHeap(RAMReference self);

std::span<const SystemMethod> HeapStatisticsCacheOperations();
void InstallHeapStatisticsCacheRoutines();
