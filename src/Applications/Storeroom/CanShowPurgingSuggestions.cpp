/*
 * Collects what the registered purgers suggest into the list shown by the host's PurgingListView.
 * MakeSuggestionsForDiscarding walks the purgers and sends AddSuggestionsFromPurger to the host
 * for each; the purger then gets SearchForSuggestions with the host as an argument, so that it can
 * report back. The suggestion and checked lists are looked up through the view at each use and
 * never kept here. Their indexes start at 1, and elements can go stale, which is why validation
 * and reset work on both lists.
 */
#include "Applications/Storeroom/CanShowPurgingSuggestions.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Applications/Storeroom/PurgeableItemsProxy.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iLowMemoryPurgers;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFinalLowMemoryPurger;

using namespace low_memory_code_words;

namespace {

uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
uint32_t CountOf(RAMReference list) { return Exists(list) ? Ask(list, operation_Count) : 0; }
RAMReference At(RAMReference list, uint32_t index) { return RAMReference(Ask(list, operation_At, Arguments(index))); }

// Removes, from the last element to the first, every element that stands
// for nothing any more; answers whether the count changed.
bool RemoveInvalid(RAMReference list) {
  // The count is taken before and after the sweep, so the answer rests on what the list really
  // lost and not on how many removals were asked for.
  const uint32_t before = CountOf(list);
  // Going backwards keeps the unvisited indexes valid: in a list of 3, removing element 2 moves
  // the old 3 to 2, which has already been tested, and element 1 stays where it was.
  for (uint32_t i = before; i >= 1; --i) {
    const RAMReference element = At(list, i);
    // The order of the tests matters: IsValid is sent only to an element that is neither nil nor
    // without an object. An indexical skips the existence test but must still answer IsValid with
    // a nonzero low byte.
    const bool gone = element.IsNil() || (!Object_IsIndexical(element) && !Exists(element)) ||
                      (Ask(element, operation_IsValid) & 0xFF) == 0;
    if (gone) Ask(list, operation_RemoveAt, Arguments(i));
  }
  return CountOf(list) != before;
}

}  // namespace

RAMReference CanShowPurgingSuggestions_SuggestionList(RAMReference self) {
  return RAMReference(Ask(RAMReference(Ask(self, operation_PurgingListView)), operation_List));
}
RAMReference CanShowPurgingSuggestions_CheckedSuggestionList(RAMReference self) {
  return RAMReference(Ask(RAMReference(Ask(self, operation_PurgingListView)), operation_CheckedItems));
}

// Takes over a proxy handed to it: the proxy either joins the list or is destroyed as a duplicate,
// so a caller must not go on using the reference afterwards. A nil item is ignored.
void CanShowPurgingSuggestions_AddSuggestion(RAMReference self, RAMReference item) {
  if (item.IsNil()) return;
  const RAMReference list = CanShowPurgingSuggestions_SuggestionList(self);
  if (!Object_Implements(item, kPurgeableItemsProxyClass)) {
    Ask(list, operation_AddUnique, Arguments(item.Value()));
    return;
  }
  // Each listed suggestion is compared in turn, so adding n distinct proxies costs about n * n / 2
  // comparisons. The new proxy is asked, not the listed one, and the first match ends the search.
  for (uint32_t i = 1; i <= CountOf(list); ++i) {
    if ((Ask(item, operation_RepresentsSameContents, Arguments(At(list, i).Value())) & 0xFF) != 0) {
      Ask(item, operation_DestroyKeepContents);
      return;
    }
  }
  Ask(list, operation_AddTo, Arguments(item.Value()));
}

void CanShowPurgingSuggestions_ResetSuggestionList(RAMReference self) {
  const RAMReference list = CanShowPurgingSuggestions_SuggestionList(self);
  // The elements are destroyed while the list can still name them; after Clear there would be no
  // way to reach them. Only those of the purgeable contents class are destroyed, and other items
  // just leave the list.
  for (uint32_t i = 1; i <= CountOf(list); ++i) {
    const RAMReference element = At(list, i);
    if (Exists(element) && Object_Implements(element, kPurgeableContentsClass))
      Ask(element, operation_DestroyKeepContents);
  }
  Ask(list, operation_Clear);
  const RAMReference checked = CanShowPurgingSuggestions_CheckedSuggestionList(self);
  if (Exists(checked)) Ask(checked, operation_Clear);
}

// The checked list is swept only when the suggestion list has lost something. The answer tells the
// caller whether the suggestion list changed.
bool CanShowPurgingSuggestions_ValidateSuggestionList(RAMReference self) {
  if (!RemoveInvalid(CanShowPurgingSuggestions_SuggestionList(self))) return false;
  RemoveInvalid(CanShowPurgingSuggestions_CheckedSuggestionList(self));
  return true;
}

void CanShowPurgingSuggestions_MakeSuggestionsForDiscarding(RAMReference self, RAMReference containerDevice,
                                                            bool recommendedOnly) {
  // The key is cleared before the first purger is asked, since suggestions arrive during the calls
  // below.
  Ask(CanShowPurgingSuggestions_SuggestionList(self), operation_SetSortKey, Arguments(0));
  // The request goes through the host's own operation instead of straight to the purger, so a host
  // class that overrides AddSuggestionsFromPurger can wrap each search.
  auto ask = [&](RAMReference purger) {
    if (Exists(purger))
      Ask(self, operation_AddSuggestionsFromPurger, Arguments(purger.Value(), containerDevice.Value(), recommendedOnly));
  };
  // The list may change while its purgers search: it is read afresh each time.
  for (uint32_t i = 1; i <= CountOf(iLowMemoryPurgers); ++i) ask(At(iLowMemoryPurgers, i));
  ask(iFinalLowMemoryPurger);
}

namespace {

using namespace native_routine_table;

// Used after a comma so that a routine without a result still answers a word.
ArgumentWord Done() { return 0; }
// Only the low byte of a word carries a truth value: 0x100 counts as false, 0x101 as true.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }

// Each entry unpacks the argument words for the routine above it. ForOutOfMemory answers 0 here,
// which is what a host gets unless it overrides the operation.
const NamedMethod kMethods[] = {
    {operation_AddSuggestion.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanShowPurgingSuggestions_AddSuggestion(Ref(s), Ref(a.words[0])), Done();
     },
     "CanShowPurgingSuggestions_AddSuggestion"},
    {operation_SuggestionList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CanShowPurgingSuggestions_SuggestionList(Ref(s)).Value(); },
     "CanShowPurgingSuggestions_SuggestionList"},
    {operation_CheckedSuggestionList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return CanShowPurgingSuggestions_CheckedSuggestionList(Ref(s)).Value();
     },
     "CanShowPurgingSuggestions_CheckedSuggestionList"},
    {operation_ResetSuggestionList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CanShowPurgingSuggestions_ResetSuggestionList(Ref(s)), Done(); },
     "CanShowPurgingSuggestions_ResetSuggestionList"},
    {operation_ValidateSuggestionList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CanShowPurgingSuggestions_ValidateSuggestionList(Ref(s)); },
     "CanShowPurgingSuggestions_ValidateSuggestionList"},
    {operation_MakeSuggestionsForDiscarding.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanShowPurgingSuggestions_MakeSuggestionsForDiscarding(Ref(s), Ref(a.words[0]), B(a.words[1])), Done();
     },
     "CanShowPurgingSuggestions_MakeSuggestionsForDiscarding"},
    {operation_AddSuggestionsFromPurger.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The roles turn round here: the purger becomes the receiver and the host its first
       // argument, followed by the container device and the flag reduced to 0 or 1.
       Ask(Ref(a.words[0]), operation_SearchForSuggestions, Arguments(s, a.words[1], B(a.words[2])));
       return 0;
     },
     "CanShowPurgingSuggestions_AddSuggestionsFromPurger"},
    {operation_ForOutOfMemory.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "CanShowPurgingSuggestions_ForOutOfMemory"},
};
constexpr auto kEntries = MethodEntries(kMethods, kCanShowPurgingSuggestionsFirst);

const ImageIndexical kIndexicals[] = {
    {"iLowMemoryPurgers", &iLowMemoryPurgers},
    {"iFinalLowMemoryPurger", &iFinalLowMemoryPurger},
};

}  // namespace

std::span<const SystemMethod> CanShowPurgingSuggestionsOperations() { return kEntries; }

void InstallCanShowPurgingSuggestionsRoutines() {
  InstallMethods(kMethods, kCanShowPurgingSuggestionsFirst);
  RegisterImageIndexicals(kIndexicals);
}
