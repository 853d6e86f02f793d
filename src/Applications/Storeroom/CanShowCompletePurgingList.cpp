/*
 * Runs the search for things to discard and keeps the status texts, buttons and list in step while
 * it goes on. Search sends MakeSuggestionsForDiscarding under a Try; AddSuggestion adds an item,
 * lets other actors run and looks at the waiting touches. No flag marks a search as stopped: a
 * touch on the stop button or too little room fails with one of two shared exception objects,
 * which Search knows by identity. So AddSuggestion may not return, and outside a search nothing
 * here catches that failure.
 */
#include "Applications/Storeroom/CanShowCompletePurgingList.h"

#include "Applications/Storeroom/CanShowPurgingSuggestions.h"
#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iUserCanceled;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBuildPurgingListAborted;
// The clock at the end of the last idle pass made here, one value shared by every list.
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastRedrawTime = 0;

using storeroom_code_words::Exists;
using storeroom_code_words::Is;
using storeroom_code_words::Send;
using storeroom_code_words::SendRef;
using storeroom_code_words::Yes;

namespace {

constexpr ClassNumber kTouchInput{TouchInput_};

RAMReference Field(RAMReference self, uint32_t offset) {
  return RAMReference(ReadMixinField(FieldType::kReference, self, offset, 0, kCanShowCompletePurgingListClass));
}
RAMReference StatusView(RAMReference self) { return Field(self, _CanShowCompletePurgingList_statusView_fixedOffset_); }
RAMReference MoreButton(RAMReference self) { return Field(self, _CanShowCompletePurgingList_moreButton_fixedOffset_); }
RAMReference StopButton(RAMReference self) { return Field(self, _CanShowCompletePurgingList_stopButton_fixedOffset_); }
RAMReference MajorStatus(RAMReference self) {
  return Field(self, _CanShowCompletePurgingList_majorStatusField_fixedOffset_);
}
RAMReference MinorStatus(RAMReference self) {
  return Field(self, _CanShowCompletePurgingList_minorStatusField_fixedOffset_);
}
RAMReference QuickText(RAMReference self) { return Field(self, _CanShowCompletePurgingList_quickStatusText_fixedOffset_); }
RAMReference ThoroughText(RAMReference self) {
  return Field(self, _CanShowCompletePurgingList_thoroughStatusText_fixedOffset_);
}

RAMReference ListView(RAMReference self) { return SendRef(self, operation_PurgingListView); }
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
uint32_t SuggestionCount(RAMReference self) { return CountOf(CanShowPurgingSuggestions_SuggestionList(self)); }

void SetVisible(RAMReference view, bool visible) {
  if (Exists(view)) Send(view, operation_SetVisible, visible);
}
// A missing text clears the field, which is how a nil minor status removes an earlier purger's
// line.
void PutText(RAMReference field, RAMReference text) {
  if (!Exists(field)) return;
  if (Exists(text))
    Send(field, operation_ReplaceText, text.Value());
  else
    Send(field, operation_DeleteText);
}

void IfEntered(IntrinsicNumber number) { IntrinsicIfEntered(number); }
uint32_t Clock() { return uint32_t(IntrinsicIfEntered(IntrinsicNumber(intrinsic_Now))); }
bool SystemOutOfMemory() { return Exists(iSystem) && Yes(Send(iSystem, operation_OutOfMemory)); }

Dot DotOf(RAMReference view, OperationNumber operation) {
  Dot dot{};
  Send(view, operation, HostWord(&dot));
  return dot;
}
// Left and top belong to the box, right and bottom do not, so the empty box used when there is no
// stop button holds no dot.
bool Inside(const Box& box, const Dot& dot) {
  return dot.h >= box.left && dot.h < box.right && dot.v >= box.top && dot.v < box.bottom;
}

// The two exceptions are transient objects of their own, made again after
// a boot took them.
void MakeSearchExceptions() {
  for (RAMReference* exception : {&iUserCanceled, &iBuildPurgingListAborted})
    if (!Exists(*exception)) *exception = Object_NewTransient(ClassNumber(1), 0);
}

// Takes the variable's address, since MakeSearchExceptions may put a new object there and the
// failure must carry the one Search compares with.
[[noreturn]] void EndSearch(RAMReference* exception) {
  MakeSearchExceptions();
  Fail(*exception);
}

// The heap must hold the reserve for a list one longer than now; the
// compactors get one try to make it.
void GuardRoom(uint32_t count) {
  const RAMHeap heap = MainRAMHeap();
  // Without a heap there is nothing to measure and the item is let through. Free space is read
  // again after compaction, and the search ends if it is still short.
  if (heap.IsNil()) return;
  const uint32_t needed = PurgingListReserve(count);
  if (heap.FreeSpace() >= needed) return;
  heap.RunAllCompactors();
  if (heap.FreeSpace() < needed) EndSearch(&iBuildPurgingListAborted);
}

// What one walk over the waiting input found. If several flags are set, CheckPendingTouches favors
// scrolled, then onStop, then elsewhere.
struct TouchWalk {
  RAMReference listView;
  Box stop;
  bool scrolled = false;
  bool onStop = false;
  bool elsewhere = false;
};

uint32_t LookAtInput(RAMReference input, void* parameters) {
  TouchWalk& walk = *static_cast<TouchWalk*>(parameters);
  if (!Is(input, kTouchInput)) return 0;
  if (Exists(walk.listView) && Yes(Send(walk.listView, operation_HandleTouchInScrollArrows, input.Value()))) {
    walk.scrolled = true;
    return 1;
  }
  // The place where the touch began counts, wherever it has moved since.
  if (Inside(walk.stop, DotOf(input, operation_StartPoint))) {
    walk.onStop = true;
    return 1;
  }
  walk.elsewhere = true;
  return 0;
}

// Looks at the touches waiting without taking them; answers whether one
// scrolled the list. A touch on the stop button ends the search.
bool CheckPendingTouches(RAMReference self) {
  if (!Exists(iInputQueue)) return false;
  TouchWalk walk{.listView = ListView(self), .stop = {}};
  const RAMReference stop = StopButton(self);
  if (Exists(stop)) walk.stop = storeroom_code_words::BoxOf(stop, operation_ContentBox);
  using PendingInputFunction = uint32_t (*)(RAMReference, void*);
  const PendingInputFunction look = LookAtInput;
  Send(iInputQueue, operation_EachPendingInput, HostWord(look), HostWord(&walk));
  // The touches are flushed, since the waiting one was only looked at and would be handled again.
  if (walk.scrolled) {
    IfEntered(IntrinsicNumber(intrinsic_FlushTouches));
    return true;
  }
  // Fails before any flush; EndedQuietly drops the touch once Search has caught this.
  if (walk.onStop) EndSearch(&iUserCanceled);
  if (walk.elsewhere) {
    storeroom_code_words::Honk();
    if (Exists(stop)) Send(stop, operation_DrawAttentionTo);
    IfEntered(IntrinsicNumber(intrinsic_FlushTouches));
  }
  return false;
}

void ShowSearching(RAMReference self, bool visible) {
  SetVisible(StopButton(self), visible);
  CanShowCompletePurgingList_SetSuggestionSearchStatusVisible(self, visible);
}

void EndedQuietly(RAMReference self) {
  IfEntered(IntrinsicNumber(intrinsic_FlushTouches));
  const RAMReference stop = StopButton(self);
  if (Exists(stop)) Send(stop, operation_TapCenter);
}

void Search(RAMReference self, bool recommendedOnly) {
  MakeSearchExceptions();
  const RAMReference target = SendRef(self, operation_PurgingTarget);
  if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
  IfEntered(IntrinsicNumber(intrinsic_HideFingerprint));
  ShowSearching(self, true);
  // Must follow ShowSearching: turning the status on puts the quick text in this field, which
  // would overwrite the thorough one.
  PutText(MajorStatus(self), recommendedOnly ? QuickText(self) : ThoroughText(self));
  bool complete = false, canceled = false;
  const RAMReference failure = Try([&] {
    Send(self, operation_MakeSuggestionsForDiscarding, target.Value(), recommendedOnly);
  });
  if (failure.IsNil()) {
    complete = !recommendedOnly;
  } else if (failure == iUserCanceled) {
    EndedQuietly(self);
    canceled = true;
  } else if (failure == iBuildPurgingListAborted) {
    EndedQuietly(self);
  } else {
    // A failure other than these two is not ended here: the search display is taken down and the
    // failure passed on.
    ShowSearching(self, false);
    Fail(failure);
  }
  // A canceled search plays no sound; one aborted for lack of room does, if the list holds
  // anything.
  if (!canceled && SuggestionCount(self) > 0) storeroom_code_words::Play(iOrvikSound);
  ShowSearching(self, false);
  // Only a completed full search leaves nothing more to look for.
  SetVisible(MoreButton(self), !complete);
}

}  // namespace

// A nil item skips the room check and the scrolling to the end, but the call still lets others run
// and looks at touches, so a search can be interrupted without a new suggestion.
void CanShowCompletePurgingList_AddSuggestion(RAMReference self, RAMReference item) {
  const RAMReference listView = ListView(self);
  bool atEnd = false, idleDue = false;
  if (!item.IsNil()) {
    // Guarded before the item goes in, so an abort leaves the list without it.
    if (SystemOutOfMemory()) GuardRoom(SuggestionCount(self));
    // Read before the addition, which can move the maximum: a view at offset 300 of 300 may be at
    // 300 of 320 afterwards and would no longer look to be at its end.
    if (Exists(listView)) atEnd = DotOf(listView, operation_ScrollOffset) == DotOf(listView, operation_MaximumScrollOffset);
    idleDue = IdlePassDue(Clock(), lastRedrawTime);
  }
  CanShowPurgingSuggestions_AddSuggestion(self, item);
  RunNext();
  // May fail on a stop touch, and then nothing below is done, though the item has already been
  // handed on.
  const bool scrolled = CheckPendingTouches(self);
  idleDue = idleDue || scrolled;
  // The view follows the end only if it was there before and the user has not just scrolled.
  if (!item.IsNil() && atEnd && !scrolled && Exists(listView)) Send(listView, operation_ScrollToEnd);
  if (SystemOutOfMemory()) {
    if (Exists(listView)) Send(listView, operation_DirtyContent);
  } else {
    IfEntered(IntrinsicNumber(intrinsic_SendAllNotices));
  }
  if (idleDue) {
    IfEntered(IntrinsicNumber(intrinsic_IdleNow));
    // Read again after the pass, so the time the pass took does not count toward the next one.
    lastRedrawTime = Clock();
  }
}

// If the quick search leaves the list empty, the thorough one follows in the same call, with its
// own status text.
void CanShowCompletePurgingList_BuildRecommendedPurgingList(RAMReference self) {
  CanShowPurgingSuggestions_ResetSuggestionList(self);
  Search(self, true);
  if (SuggestionCount(self) == 0) Search(self, false);
}

// Does not reset the list first, unlike the recommended search, so the suggestions already there
// are kept.
void CanShowCompletePurgingList_BuildFullPurgingList(RAMReference self) { Search(self, false); }

void CanShowCompletePurgingList_AddSuggestionsFromPurger(RAMReference self, RAMReference purger,
                                                         RAMReference containerDevice, bool recommendedOnly) {
  if (!Exists(purger)) return;
  PutText(MinorStatus(self), SendRef(purger, operation_SuggestionSearchStatus, recommendedOnly));
  // Drawn now, so the purger's status line is seen before its search begins.
  IfEntered(IntrinsicNumber(intrinsic_RedrawNow));
  Send(purger, operation_SearchForSuggestions, self.Value(), containerDevice.Value(), recommendedOnly);
}

bool CanShowCompletePurgingList_SuggestionSearchStatusVisible(RAMReference self) {
  const RAMReference status = StatusView(self);
  return Exists(status) && Yes(Send(status, operation_Visible));
}

void CanShowCompletePurgingList_SetSuggestionSearchStatusVisible(RAMReference self, bool visible) {
  // Nothing is touched when the state is already right, so texts set during a search survive a
  // repeated call.
  if (CanShowCompletePurgingList_SuggestionSearchStatusVisible(self) == visible) return;
  SetVisible(StatusView(self), visible);
  if (!visible) return;
  PutText(MajorStatus(self), QuickText(self));
  PutText(MinorStatus(self), nilObject);
}

// The search display is hidden before the inherited activation, so nothing left of an earlier
// search comes up with it.
void CanShowCompletePurgingList_MakeActive(RAMReference self) {
  ShowSearching(self, false);
  InheritedObjectMethod(kCanShowCompletePurgingListClass, self.Value(), operation_MakeActive, kNoArguments);
}

void CanShowCompletePurgingList_MakeValid(RAMReference self) {
  // AddUnique, since an object made valid again must not be listed twice.
  if (Exists(iMakeActiveList)) Send(iMakeActiveList, operation_AddUnique, self.Value());
  InheritedObjectMethod(kCanShowCompletePurgingListClass, self.Value(), operation_MakeValid, kNoArguments);
}

namespace {

using namespace native_routine_table;
using namespace low_memory_code_words;

ArgumentWord Done() { return 0; }
// Only the low byte of a word carries the yes or no: 0x100 reads as no.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }

const NamedMethod kMethods[] = {
    {operation_MakeActive.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CanShowCompletePurgingList_MakeActive(Ref(s)), Done(); },
     "CanShowCompletePurgingList_MakeActive"},
    {operation_AddSuggestion.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanShowCompletePurgingList_AddSuggestion(Ref(s), Ref(a.words[0])), Done();
     },
     "CanShowCompletePurgingList_AddSuggestion"},
    {operation_BuildRecommendedPurgingList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return CanShowCompletePurgingList_BuildRecommendedPurgingList(Ref(s)), Done();
     },
     "CanShowCompletePurgingList_BuildRecommendedPurgingList"},
    {operation_BuildFullPurgingList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CanShowCompletePurgingList_BuildFullPurgingList(Ref(s)), Done(); },
     "CanShowCompletePurgingList_BuildFullPurgingList"},
    {operation_AddSuggestionsFromPurger.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanShowCompletePurgingList_AddSuggestionsFromPurger(Ref(s), Ref(a.words[0]), Ref(a.words[1]), B(a.words[2])),
              Done();
     },
     "CanShowCompletePurgingList_AddSuggestionsFromPurger"},
    {operation_SuggestionSearchStatusVisible.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return CanShowCompletePurgingList_SuggestionSearchStatusVisible(Ref(s));
     },
     "CanShowCompletePurgingList_SuggestionSearchStatusVisible"},
    {operation_SetSuggestionSearchStatusVisible.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanShowCompletePurgingList_SetSuggestionSearchStatusVisible(Ref(s), B(a.words[0])), Done();
     },
     "CanShowCompletePurgingList_SetSuggestionSearchStatusVisible"},
    {operation_MakeValid.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CanShowCompletePurgingList_MakeValid(Ref(s)), Done(); },
     "CanShowCompletePurgingList_MakeValid"},
};
constexpr auto kEntries = MethodEntries(kMethods, kCanShowCompletePurgingListFirst);

}  // namespace

std::span<const SystemMethod> CanShowCompletePurgingListOperations() { return kEntries; }

// Takes the same first code word as kEntries, so the two must be changed together.
void InstallCanShowCompletePurgingListRoutines() {
  InstallMethods(kMethods, kCanShowCompletePurgingListFirst);
}
