/*
 * Runs the memory window: which heap it shows, how it is laid out, and the commands that put that
 * heap under stress. Figures pass from the heap into one HeapStatisticsCache per heap, and from
 * there to the display items, which a forced update refreshes after the caches. The allocation
 * commands choose a place for the waste, find or make a master waste list in that cluster, then
 * add buffers until memory, free space or a touch stops them. That waste is later offered as
 * suggestions for freeing memory. The method table at the end connects these functions to the
 * window's operations.
 */
#include "Testing/MemoryWindow/MemoryWindow.h"

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Testing/MemoryWindow/HeapStatisticsCache.h"
#include "Testing/MemoryWindow/MemoryWindowCodeWords.h"
#include "Testing/MemoryWindow/MemoryWindowDisplayItem.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace memory_window_code_words;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMemoryWindow;
// The living master waste lists, kept up to date by their own Init and Finalize. It may be nil, so
// its users test it or go through CountOf.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMasterWasteLists;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScrollingContainer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotAvailable;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMemoryWindowButton;

namespace {
constexpr uint32_t kCacheList = _MemoryWindow_statisticsCacheList_fixedOffset_;
constexpr uint32_t kSmallSizeH = _MemoryWindow_smallSize_h_fixedOffset_;
constexpr uint32_t kSmallSizeV = _MemoryWindow_smallSize_v_fixedOffset_;
// 0 is the small size, 1 fits the scroller container, 2 fits the views' joint bounds.
constexpr uint32_t kZoomMode = _MemoryWindow_zoomMode_fixedOffset_;
constexpr uint32_t kScrollerContainer = _MemoryWindow_scrollerContainer_fixedOffset_;
constexpr uint32_t kWasteList = _MemoryWindow_wasteMemoryList_fixedOffset_;
constexpr uint32_t kCurrentWasteList = _MemoryWindow_currentWasteMemoryList_fixedOffset_;
// Derived from the heap number by HeapOfNumber and written together with it; 0 means that no such
// heap is present.
constexpr uint32_t kActiveHeap = _MemoryWindow_currentActiveHeap_fixedOffset_;
constexpr uint32_t kHeapNumber = _MemoryWindow_currentHeapNumber_fixedOffset_;

// The window's routine that runs its refresh from the run-soon queue.
constexpr CodeWord kRefreshSoonCode = kMemoryWindowFirst + 20;

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }

// A nil list counts as empty, so the loops need no test of their own. List positions run from 1 to
// the count.
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
RAMReference At(RAMReference list, uint32_t i) { return Ask(list, operation_At, i); }
void AddLast(RAMReference list, RAMReference object) { Send(list, operation_AddLast, object.Value()); }

// The view fills the box through a host address, so the box must stay alive until Send returns.
Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, HostWord(&box));
  return box;
}
Dot DotOf(RAMReference view, OperationNumber operation) {
  Dot dot{};
  Send(view, operation, HostWord(&dot));
  return dot;
}
Box Union(const Box& a, const Box& b) {
  return Box{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}
}  // namespace

// The share of the area from the lowest nonrelocatable block to the heap's end that neither
// nonrelocatable nor locked blocks fill. With the end at 40000, the lowest block at 10000 and
// 20000 bytes used, 10000 of 30000 are wasted: r is 3333 and the text is 33.33%.
std::u16string FragmentationText(const HeapStatisticParams& s) {
  const uint32_t span = s.heapEnd - s.lowestNonrelocatableBlock;
  // Summed in 64 bits so that two large sizes cannot wrap and slip past the test against span.
  const uint64_t used = uint64_t(s.nonrelocatableSize) + s.lockedRelocatableSize;
  // Also keeps the division below from a zero span, and the subtraction from going negative.
  if (s.heapEnd <= s.lowestNonrelocatableBlock || used > span) return u"0%";
  const uint32_t wasted = span - uint32_t(used);
  // Hundredths of a percent, rounded down. In 32 bits the product would overflow once wasted
  // passed 429496.
  const uint32_t r = uint32_t(uint64_t(wasted) * 10000 / span);
  std::u16string text;
  for (char c : std::to_string(r / 100)) text += char16_t(c);
  // Whole percents get no decimals; otherwise both digits are written, so 1205 gives 12.05% and
  // 1250 gives 12.50%.
  if (r % 100 != 0) {
    text += u'.';
    text += char16_t(u'0' + (r % 100) / 10);
    text += char16_t(u'0' + r % 10);
  }
  return text + u"%";
}

// Number 1 is the main heap, and number n above 1 is the storage card in slot n - 1, so 2 means
// slot 1. Returns 0 when no card is found there.
uint32_t HeapOfNumber(uint32_t number) {
  const RAMHeap main = MainRAMHeap();
  if (main.IsNil()) return 0;
  if (number == 1) return main.GetAddress().Value();
  for (VolumeRoster roster(main.VolumeRoster()); !roster.IsNil(); roster = roster.NextRoster()) {
    const RAMReference card = roster.Container();
    // The roster also names volumes that are no storage cards; these have no slot to ask for.
    if (!Exists(card) || !Object_Implements(card, StorageCard_)) continue;
    const RAMReference slot = Ask(card, operation_Slot);
    if (Exists(slot) && Send(slot, operation_SlotNumber) == number - 1) return roster.GetHeap().GetAddress().Value();
  }
  return 0;
}

uint32_t MemoryWindow_CurrentActiveHeap(RAMReference self) {
  return Exists(self) ? ReadWordField(self, kActiveHeap) : 0;
}

// Changes number and heap address together and drops the waste list, which belonged to the former
// heap's place. The refresh is queued rather than run here, and only for a window that is on
// screen.
void MemoryWindow_SetCurrentHeapNumber(RAMReference self, uint32_t number) {
  WriteWordField(self, kHeapNumber, number);
  WriteWordField(self, kActiveHeap, HeapOfNumber(number));
  WriteReferenceField(self, kWasteList, nilObject);
  if (Viewable_OnScreen(self)) Semaphore_RunSoon(true, TransitionVector{kRefreshSoonCode, 0}, self.Value());
}

// Finds the cache that targets the heap. With make false it changes nothing and may return nil;
// with make true it creates the list or the cache as needed.
RAMReference MemoryWindow_CacheForHeap(RAMReference self, uint32_t heap, bool make) {
  RAMReference list = Field(self, kCacheList);
  if (!Exists(list)) {
    if (!make) return nilObject;
    list = ObjectList_NewList();
    WriteReferenceField(self, kCacheList, list);
  }
  for (uint32_t i = 1, n = CountOf(list); i <= n; ++i) {
    const RAMReference cache = At(list, i);
    if (Exists(cache) && HeapStatisticsCache_TargetedHeap(cache) == heap) return cache;
  }
  if (!make) return nilObject;
  // Passed by host address and read by the cache's Init, which also fills in the first figures
  // before the cache joins the list.
  HeapStatisticsCacheParameters parameters{heap};
  const RAMReference cache = Object_NewTransient(kHeapStatisticsCacheClass, HostWord(&parameters));
  AddLast(list, cache);
  return cache;
}

// Answers from the cache, so the figures are as old as its last comparison. A new cache has just
// been filled from the heap.
HeapStatisticParams MemoryWindow_CurrentStatisticsForHeap(RAMReference self, uint32_t heap) {
  return HeapStatisticsCache_CurrentHeapStatistics(MemoryWindow_CacheForHeap(self, heap, true));
}

// Without a cache there is nothing a view could be current with, so the answer is true; asking
// does not create one.
bool MemoryWindow_UpdatingNeeded(RAMReference self, uint32_t heap, uint32_t shownTime) {
  const RAMReference cache = MemoryWindow_CacheForHeap(self, heap, false);
  return !Exists(cache) || HeapStatisticsCache_CacheMoreRecent(cache, shownTime);
}

uint32_t MemoryWindow_LastCacheChange(RAMReference self, uint32_t heap) {
  const RAMReference cache = MemoryWindow_CacheForHeap(self, heap, false);
  return Exists(cache) ? HeapStatisticsCache_LastChanged(cache) : 0;
}

// Caches go first, since the items take their figures from them; the redraw comes last, so it
// shows both steps at once.
void MemoryWindow_ForceUpdateOnDisplayItems(RAMReference self) {
  const RAMReference list = Field(self, kCacheList);
  // One time for the whole pass, so caches that change in it carry the same stamp.
  const uint32_t now = Now();
  for (uint32_t i = 1, n = CountOf(list); i <= n; ++i) {
    const RAMReference cache = At(list, i);
    if (Exists(cache)) HeapStatisticsCache_ForceUpdate(cache, now);
  }
  if (Exists(iScrollingContainer)) {
    for (uint32_t i = 1, n = Viewable_Count(iScrollingContainer); i <= n; ++i) {
      const RAMReference item = Viewable_At(iScrollingContainer, i);
      // The container may hold other views as well, and the update call is meant for display items
      // alone.
      if (Object_Implements(item, kMemoryWindowDisplayItemClass)) MemoryWindowDisplayItem_ForceUpdateIfNeeded(item);
    }
  }
  Intrinsic(intrinsic_RedrawNow);
}

// The window's size and its views' places for its zoom mode.
void MemoryWindow_LayOut(RAMReference self) {
  const RAMReference container = Field(self, kScrollerContainer);
  if (!Exists(container)) return;
  const uint32_t mode = ReadWordField(self, kZoomMode);
  // Taken before the window's size changes, because the modes below start from the container's
  // place as it was.
  const Box containerBox = BoxOf(container, operation_ContentBox);
  if (mode == 0) {
    Dot small{.h = int32_t(ReadWordField(self, kSmallSizeH)), .v = int32_t(ReadWordField(self, kSmallSizeV))};
    Send(self, operation_SetContentSize, HostWord(&small));
    // Read after the new size is set. For a container 60000 wide, a small width of 40000 and a
    // relative origin of 4000, the views move by 10000 - 4000 = 6000. They all move by the same
    // amount and keep their distances.
    const Dot relative = DotOf(container, operation_RelativeOrigin);
    Dot move{.h = (containerBox.right - containerBox.left - small.h) / 2 - relative.h,
             .v = (containerBox.bottom - containerBox.top - small.v) / 2 - relative.v};
    for (uint32_t i = 1, n = Viewable_Count(self); i <= n; ++i)
      Send(Viewable_At(self, i), operation_MoveBy, HostWord(&move));
    return;
  }
  // Mode 1 keeps this box. Mode 2 replaces it with the first view's bounds and then joins the
  // others, so the container box itself does not widen the result; a window without views keeps
  // it.
  Box fitted = containerBox;
  if (mode == 2)
    for (uint32_t i = 1, n = Viewable_Count(self); i <= n; ++i)
      fitted = i == 1 ? BoxOf(Viewable_At(self, i), operation_BoundsBox)
                      : Union(fitted, BoxOf(Viewable_At(self, i), operation_BoundsBox));
  constexpr int32_t kMargin = 1280;
  Dot size{.h = fitted.right - fitted.left + 2 * kMargin, .v = fitted.bottom - fitted.top + 2 * kMargin};
  Send(self, operation_SetContentSize, HostWord(&size));
  // Read after resizing, since the views are placed relative to the new content corner. With
  // content.left at 0 and fitted.left at 5000 the move is 1280 - 5000 = -3720, which leaves the
  // margin on the left; the width has room for the same on the right.
  const Box content = BoxOf(self, operation_ContentBox);
  Dot move{.h = content.left + kMargin - fitted.left, .v = content.top + kMargin - fitted.top};
  for (uint32_t i = 1, n = Viewable_Count(self); i <= n; ++i)
    Send(Viewable_At(self, i), operation_MoveBy, HostWord(&move));
}

// A touch begun with the option key in the title, outside the close box, steps the zoom mode. The
// inherited Tap runs in either case, so ordinary title and close box handling still happens.
void MemoryWindow_Tap(RAMReference self, RAMReference touch) {
  if (Exists(touch) && TouchInput_StartOptionKey(touch)) {
    Dot start{};
    TouchInput_StartPointDetailed(touch, &start, nullptr, nullptr);
    Box title{};
    Send(self, operation_TitleBox, HostWord(&title));
    // The bottom and right edges are outside, so a dot exactly on them does not count.
    const bool inTitle = start.v >= title.top && start.v < title.bottom && start.h >= title.left && start.h < title.right;
    if (inTitle && !Yes(Send(self, operation_DotInCloseBox, HostWord(&start)))) {
      // Cycles 0, 1, 2 and back to 0; the layout call below reads the mode written here.
      WriteWordField(self, kZoomMode, (ReadWordField(self, kZoomMode) + 1) % 3);
      const RAMReference sound = IndexicalByName("iChangedContainer");
      if (Exists(sound)) Send(sound, operation_PlaySound);
      MemoryWindow_LayOut(self);
    }
  }
  InheritedObjectMethod(kMemoryWindowClass, self.Value(), operation_Tap, Arguments(touch.Value()));
}

// Heap stress ---------------------------------------------------------------------------------

namespace {

// The memory device of the shown heap, from its roster.
RAMReference DeviceOfHeap(uint32_t heap) {
  const RAMHeap main = MainRAMHeap();
  if (heap == 0 || main.IsNil()) return nilObject;
  for (VolumeRoster roster(main.VolumeRoster()); !roster.IsNil(); roster = roster.NextRoster())
    if (roster.GetHeap().GetAddress().Value() == heap) return roster.Container();
  return nilObject;
}

// Where the waste goes: the device is asked about free space, near is the object new waste is
// created next to, and option tells whether changes are committed.
struct WastePlace {
  RAMReference device;
  RAMReference near;
  bool option;
};

// Where the waste goes; a storage card is told it holds new objects (with
// its low-memory flag kept) and always takes persistent waste.
WastePlace PlaceOfWaste(RAMReference self, bool option) {
  WastePlace place{DeviceOfHeap(MemoryWindow_CurrentActiveHeap(self)), nilObject, option};
  // What is no storage card is the internal memory (the main heap's roster
  // names the system's volume, not the memory device).
  if (!Exists(place.device) || !Object_Implements(place.device, StorageCard_)) {
    place.device = iInternalMemory;
    place.near = option ? systemCluster : transientCluster;
    return place;
  }
  place.option = true;
  // Saved first, because the next call overwrites the flag; the value is put back once the card
  // has been told.
  const uint32_t low = Send(place.device, operation_LowOnMemory);
  Send(place.device, operation_SetLowOnMemory, 0u);
  Send(place.device, operation_SetContainsNewObjects, 1u);
  Send(place.device, operation_SetLowOnMemory, low);
  place.near = iNewItemsGoHere;
  return place;
}

// The master waste list of the place's cluster, found or made.
void TakeWasteList(RAMReference self, const WastePlace& place) {
  const RAMReference cluster = Object_Cluster(place.near);
  for (uint32_t i = 1, n = CountOf(iMasterWasteLists); i <= n; ++i) {
    const RAMReference list = At(iMasterWasteLists, i);
    if (Exists(list) && Object_Cluster(list) == cluster) {
      WriteReferenceField(self, kWasteList, list);
      return;
    }
  }
  // The new list's Init adds it to iMasterWasteLists, where the loop above finds it next time. The
  // current small list is dropped so that the next small buffer starts one inside the new master
  // list.
  WriteReferenceField(self, kWasteList, Object_NewNear(MasterWasteList_, place.near, 0));
  WriteReferenceField(self, kCurrentWasteList, nilObject);
}

RAMReference NewBufferNear(RAMReference near, uint32_t bytes) {
  return RAMReference(uint32_t(ClassMethod(kBufferClass, kNewBufferNearClassOperation, Arguments(near.Value(), bytes))));
}

void AddWasteBuffer(RAMReference self, const WastePlace& place) {
  AddLast(Field(self, kWasteList), NewBufferNear(place.near, kWasteBufferBytes));
}

// Small buffers sit one level deeper: the master list holds object lists, each filled up to
// kSmallBuffersPerList before another is started. The new list is attached to the master list
// before it receives a buffer, so the waste stays reachable from there.
void AddSmallWasteBuffer(RAMReference self, const WastePlace& place) {
  RAMReference current = Field(self, kCurrentWasteList);
  if (!Exists(current) || CountOf(current) >= kSmallBuffersPerList) {
    current = Object_NewNear(ObjectList_, place.near, 0);
    AddLast(Field(self, kWasteList), current);
    WriteReferenceField(self, kCurrentWasteList, current);
  }
  AddLast(current, NewBufferNear(place.near, kSmallWasteBufferBytes));
}

// Callback for the walk over pending input. found must point to a bool, which is left alone for
// anything but a touch.
uint32_t FindTouch(RAMReference input, void* found) {
  if (!Exists(input) || !Object_Implements(input, TouchInput_)) return 0;
  *static_cast<bool*>(found) = true;
  return 1;
}

// Between allocations: the figures shown, other actors run, and a touch
// waiting in the input queue stops the command.
bool StopCheck(RAMReference self) {
  MemoryWindow_ForceUpdateOnDisplayItems(self);
  // Comes before the look at the queue, so a touch that arrives while others run stops the command
  // in the same check.
  RunNext();
  bool touched = false;
  if (Exists(iInputQueue)) {
    using PendingInputFunction = uint32_t (*)(RAMReference, void*);
    const PendingInputFunction look = FindTouch;
    Send(iInputQueue, operation_EachPendingInput, HostWord(look), HostWord(&touched));
  }
  return touched;
}

// A low-memory state that is only pending counts too, so the loops react before it is announced.
bool Low(RAMReference device) {
  return Yes(Send(device, operation_LowOnMemory)) || Yes(Send(device, operation_PendingLowOnMemory));
}
uint32_t FreeBytes(RAMReference device) { return Send(device, operation_TotalFreeBytes); }
void CommitAll() { ClassMethod(System_, operation_CommitAllChanges); }

// The big-buffer loops; low memory stops the first and, once seen, only
// commits in the second.
void AllocateBuffers(RAMReference self, bool option, bool tillOut) {
  if (MemoryWindow_CurrentActiveHeap(self) == 0) return;
  const WastePlace place = PlaceOfWaste(self, option);
  TakeWasteList(self, place);
  AddWasteBuffer(self, place);
  bool lowSeen = false;
  for (;;) {
    if (Low(place.device)) {
      if (!tillOut) break;
      // Commits once, at the first sight of low memory; later passes go on allocating until the
      // free bytes or a touch end the loop.
      if (!lowSeen && place.option) CommitAll();
      lowSeen = true;
    }
    if (StopCheck(self) || FreeBytes(place.device) < kWasteStopFreeBytes) break;
    AddWasteBuffer(self, place);
  }
  // Reached from each way out of the loop, so persistent waste is committed after a touch as well.
  if (place.option) CommitAll();
}
}  // namespace

void MemoryWindow_AllocateTillLow(RAMReference self, bool option) { AllocateBuffers(self, option, false); }
void MemoryWindow_AllocateTillOut(RAMReference self, bool option) { AllocateBuffers(self, option, true); }

// Like the big-buffer command, but with small buffers and fewer checks. The first
// kTinyFirstBuffers go in without any test, and the free bytes are looked at only while the device
// is low.
void MemoryWindow_TinyAllocateTillOut(RAMReference self, bool option) {
  if (MemoryWindow_CurrentActiveHeap(self) == 0) return;
  const WastePlace place = PlaceOfWaste(self, option);
  TakeWasteList(self, place);
  for (uint32_t i = 0; i < kTinyFirstBuffers; ++i) AddSmallWasteBuffer(self, place);
  bool lowSeen = false;
  for (uint32_t pass = 0;; ++pass) {
    // Refreshing the figures after every small buffer would be slow, so it is done on pass 0 and
    // then once per kTinyStopCheckEvery passes. A touch may therefore wait that many allocations.
    if (pass % kTinyStopCheckEvery == 0 && StopCheck(self)) break;
    if (Low(place.device)) {
      if (FreeBytes(place.device) < kTinyWasteStopFreeBytes) break;
      if (!lowSeen && place.option) CommitAll();
      lowSeen = true;
    }
    AddSmallWasteBuffer(self, place);
  }
  if (place.option) CommitAll();
}

// With the option key, fails as if the shown heap's device could not allocate; without it, resets
// the machine. With the option key and no heap it does neither.
void MemoryWindow_FakeFailOrReboot(RAMReference self, bool option) {
  if (option) {
    const uint32_t heap = MemoryWindow_CurrentActiveHeap(self);
    if (heap == 0) return;
    Send(iCannotAllocateMemory, operation_SetFailingContainer, DeviceOfHeap(heap).Value());
    // The reset steps follow without an else, so this branch relies on Fail not returning.
    Fail(iCannotAllocateMemory);
  }
  Intrinsic(intrinsic_HideFingerprintNow);
  // Recorded before the reset, as nothing after that call would run.
  SetShutdownExceptionAndReason(iSilentException.Value(), 0);
  WellKnownReset(kResetClearingEnteredBoot);
}

std::vector<RAMReference> MemoryWindow_Suggestions(RAMReference device) {
  // The waste on the memory device asked about (nil: on every device):
  // each master list, then each of its elements, that destroying would
  // free memory there.
  std::vector<RAMReference> offered;
  for (uint32_t i = 1, n = CountOf(iMasterWasteLists); i <= n; ++i) {
    const RAMReference list = At(iMasterWasteLists, i);
    // A list on another device is passed over together with its elements.
    if (!Exists(list) || !(device.IsNil() || Object_ObjectContainer(list) == device)) continue;
    // The list is offered ahead of its elements, so the receiver sees the larger choice first.
    if (Object_DestroyWillFreeMemory(list, device)) offered.push_back(list);
    for (uint32_t k = 1, count = CountOf(list); k <= count; ++k) {
      const RAMReference element = At(list, k);
      if (Exists(element) && Object_DestroyWillFreeMemory(element, device)) offered.push_back(element);
    }
  }
  return offered;
}

void MemoryWindow_SearchForSuggestions(RAMReference, RAMReference receiver, RAMReference device) {
  // The suggestions are gathered completely before the first is sent, so whatever the receiver
  // does cannot disturb the walk over the lists.
  for (RAMReference suggestion : MemoryWindow_Suggestions(device)) Send(receiver, operation_AddSuggestion, suggestion.Value());
}

namespace {

using namespace native_routine_table;

ArgumentWord Inherit(ArgumentWord s, OperationNumber operation, A a) {
  return InheritedObjectMethod(kMemoryWindowClass, s, operation, a);
}

// Entries and routines are both numbered from kMemoryWindowFirst by this one table, so a row's
// place matters. The OptionKey state is read when a command is called and passed down as a plain
// flag.
const NamedMethod kMethods[] = {
    {operation_LastCacheChange.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MemoryWindow_LastCacheChange(Ref(s), W(a.words[0])); },
     "MemoryWindow_LastCacheChange"},
    {operation_CurrentStatisticsForHeap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const HeapStatisticParams statistics = MemoryWindow_CurrentStatisticsForHeap(Ref(s), W(a.words[0]));
       // The statistics are fetched before this test, so a call with a null destination still
       // creates the cache.
       if (HeapStatisticParams* out = P<HeapStatisticParams>(a.words[1])) *out = statistics;
       return 0;
     },
     "MemoryWindow_CurrentStatisticsForHeap"},
    {operation_UpdatingNeeded.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MemoryWindow_UpdatingNeeded(Ref(s), W(a.words[0]), W(a.words[1])) ? 1 : 0;
     },
     "MemoryWindow_UpdatingNeeded"},
    {operation_ForceUpdateOnDisplayItems.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindow_ForceUpdateOnDisplayItems(Ref(s));
       return 0;
     },
     "MemoryWindow_ForceUpdateOnDisplayItems"},
    {operation_ScrambleHeap.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // No heap, as after a card was removed and the number set again, makes the command do
       // nothing.
       if (const uint32_t heap = MemoryWindow_CurrentActiveHeap(Ref(s)); heap != 0) RAMHeap(Address(heap)).Scramble();
       return 0;
     },
     "MemoryWindow_ScrambleHeap"},
    {operation_WringHeap.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (const uint32_t heap = MemoryWindow_CurrentActiveHeap(Ref(s)); heap != 0)
         RAMHeap(Address(heap)).RunAllCompactors();
       return 0;
     },
     "MemoryWindow_WringHeap"},
    {operation_AllocateTillLow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindow_AllocateTillLow(Ref(s), OptionKey());
       return 0;
     },
     "MemoryWindow_AllocateTillLow"},
    {operation_AllocateTillOut.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindow_AllocateTillOut(Ref(s), OptionKey());
       return 0;
     },
     "MemoryWindow_AllocateTillOut"},
    {operation_TinyAllocateTillOut.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindow_TinyAllocateTillOut(Ref(s), OptionKey());
       return 0;
     },
     "MemoryWindow_TinyAllocateTillOut"},
    {operation_FakeFailOrReboot.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindow_FakeFailOrReboot(Ref(s), OptionKey());
       return 0;
     },
     "MemoryWindow_FakeFailOrReboot"},
    {operation_ShowFull.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference commands = IndexicalByName("iCommandWindow");
       if (Exists(commands)) Send(commands, operation_Hide);
       // Set before the layout, which reads it, and the layout comes before Show so that the
       // window appears at its full size.
       WriteWordField(Ref(s), kZoomMode, 2);
       MemoryWindow_LayOut(Ref(s));
       Send(Ref(s), operation_Show);
       return 0;
     },
     "MemoryWindow_ShowFull"},
    {operation_CurrentHeapNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kHeapNumber); },
     "MemoryWindow_CurrentHeapNumber"},
    {operation_SetCurrentHeapNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryWindow_SetCurrentHeapNumber(Ref(s), W(a.words[0]));
       return 0;
     },
     "MemoryWindow_SetCurrentHeapNumber"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryWindow_Tap(Ref(s), Ref(a.words[0]));
       return s;
     },
     "MemoryWindow_Tap"},
    {operation_KeepFrontmost.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "MemoryWindow_KeepFrontmost"},
    // At every start: the lists of waste that is gone are cleaned, and the
    // heap follows the heap choice's level.
    {operation_Reinitialize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       for (uint32_t i = 1, n = CountOf(iMasterWasteLists); i <= n; ++i) {
         // The walk may meet lists that no longer exist; those are skipped, and the others drop
         // their dead entries.
         const RAMReference list = At(iMasterWasteLists, i);
         if (Exists(list)) Send(list, operation_RemoveInvalidEntries);
       }
       const RAMReference choice = ReadReferenceField(Ref(s), _MemoryWindow_heapChoiceBox_fixedOffset_);
       if (Exists(choice)) {
         const int32_t level = int32_t(Send(choice, operation_Level));
         // The upper 16 bits of the level are the heap number: 0x00020000 gives 2, the card in
         // slot 1. Setting it again also looks up the heap's address afresh instead of keeping the
         // stored one.
         MemoryWindow_SetCurrentHeapNumber(Ref(s), uint32_t(level >> 16));
       }
       return Inherit(s, operation_Reinitialize, a);
     },
     "MemoryWindow_Reinitialize"},
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference object = Ref(a.words[0]);
       // The object is told first and listed afterwards; without a master list it is told all the
       // same.
       Send(object, operation_InstallingInto, Ref(s).Value());
       if (Exists(iMasterWasteLists)) AddLast(iMasterWasteLists, object);
       return 0;
     },
     "MemoryWindow_InstallInto"},
    {operation_InstalledReceiver.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iMemoryWindow.Value(); },
     "MemoryWindow_InstalledReceiver"},
    {operation_SuggestionSearchStatus.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewTextOfCharacters(u"MemoryWindow").Value(); },
     "MemoryWindow_SuggestionSearchStatus"},
    {operation_SearchForSuggestions.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryWindow_SearchForSuggestions(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "MemoryWindow_SearchForSuggestions"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMemoryWindowFirst);
// The table has exactly twenty rows, so one more stops the build here. Before raising the limit,
// move kRefreshSoonCode up, or the new method would share its number.
static_assert(std::size(kMethods) <= 20);

}  // namespace

std::span<const SystemMethod> MemoryWindowOperations() { return kEntries; }
void InstallMemoryWindowRoutines() {
  InstallMethods(kMethods, kMemoryWindowFirst);
  NativeCodeTable::RegisterSystemRoutine(kRefreshSoonCode, [](ArgumentWord window, A, uint32_t) -> ArgumentWord {
    // The window may have gone between the queueing and this call, hence the test.
    if (Exists(Ref(window))) MemoryWindow_ForceUpdateOnDisplayItems(Ref(window));
    return 0;
  });
}
