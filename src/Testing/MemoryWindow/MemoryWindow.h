// MemoryWindow: the testing tool that shows one heap's figures and stresses
// the memory manager. Fields, in order: statisticsCacheList (one cache per
// heap, made on demand, transient), smallSize (the content size of its small
// mode), zoomMode (0 small, 1 fitted to the figures' column, 2 fitted to all
// its views), scrollerContainer, wasteMemoryList (the master waste list in
// use), currentWasteMemoryList (the list taking small waste buffers),
// currentActiveHeap (the heap shown, 0 when none is available),
// currentHeapNumber (1 the main RAM heap, n the heap of the storage card in
// slot n - 1) and heapChoiceBox.
//
// The stress commands make waste near the place of the shown heap's memory
// (the system package's or the transient cluster for the internal memory,
// the new-items place for a storage card) and keep it in that cluster's
// master waste list, which the purging suggestions offer back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "MemoryWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMemoryWindowClass = MemoryWindow_;

// The window's objects of the image.
extern RAMReference iMemoryWindow;
extern RAMReference iMasterWasteLists;
extern RAMReference iScrollingContainer;
extern RAMReference iNotAvailable;
extern RAMReference iMemoryWindowButton;

// The heap stress's sizes.
inline constexpr uint32_t kWasteBufferBytes = 10240;
inline constexpr uint32_t kSmallWasteBufferBytes = 256;
inline constexpr uint32_t kWasteStopFreeBytes = 11776;
inline constexpr uint32_t kTinyWasteStopFreeBytes = 1536;
inline constexpr uint32_t kSmallBuffersPerList = 62;
inline constexpr uint32_t kTinyStopCheckEvery = 40;
inline constexpr uint32_t kTinyFirstBuffers = 6;

// The fragmentation of the nonrelocatable area as its text ("12.05%"); a
// heap with no nonrelocatable span, or sizes past the span, show "0%".
std::u16string FragmentationText(const HeapStatisticParams& statistics);

// The heap of a heap number: 1 the main RAM heap, n the heap of the storage
// card whose slot number is n - 1; 0 when there is none.
uint32_t HeapOfNumber(uint32_t number);

uint32_t MemoryWindow_CurrentActiveHeap(RAMReference self);
void MemoryWindow_SetCurrentHeapNumber(RAMReference self, uint32_t number);
RAMReference MemoryWindow_CacheForHeap(RAMReference self, uint32_t heap, bool make);
HeapStatisticParams MemoryWindow_CurrentStatisticsForHeap(RAMReference self, uint32_t heap);
bool MemoryWindow_UpdatingNeeded(RAMReference self, uint32_t heap, uint32_t shownTime);
uint32_t MemoryWindow_LastCacheChange(RAMReference self, uint32_t heap);
void MemoryWindow_ForceUpdateOnDisplayItems(RAMReference self);
void MemoryWindow_LayOut(RAMReference self);
void MemoryWindow_Tap(RAMReference self, RAMReference touch);

// The stress commands; `option` is the option key at the command's start.
void MemoryWindow_AllocateTillLow(RAMReference self, bool option);
void MemoryWindow_AllocateTillOut(RAMReference self, bool option);
void MemoryWindow_TinyAllocateTillOut(RAMReference self, bool option);
void MemoryWindow_FakeFailOrReboot(RAMReference self, bool option);

// What the purging suggestions are offered for the memory device (nil:
// every device).
std::vector<RAMReference> MemoryWindow_Suggestions(RAMReference device);
void MemoryWindow_SearchForSuggestions(RAMReference self, RAMReference receiver, RAMReference device);

std::span<const SystemMethod> MemoryWindowOperations();
void InstallMemoryWindowRoutines();
