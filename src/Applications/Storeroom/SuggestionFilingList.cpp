/*
 * Files a purge handler's suggestions through the ordinary object list filing. A list is made for
 * one handler and keeps a reference to it. When its elements are moved, each is first taken out of
 * the handler's two lists, and then the inherited method does the filing with the same arguments.
 */
#include "Applications/Storeroom/SuggestionFilingList.h"

#include "Applications/Storeroom/CanShowPurgingSuggestions.h"
#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

using storeroom_code_words::Exists;
using storeroom_code_words::Send;

namespace {

// Search gives a position counted from 1, or 0 for not found, so a nil list or one without the
// element is left as it is.
void Drop(RAMReference list, RAMReference element) {
  if (!Exists(list)) return;
  const uint32_t at = Send(list, operation_Search, element.Value());
  if (at != 0) Send(list, operation_RemoveAt, at);
}

}  // namespace

RAMReference SuggestionFilingList_New(RAMReference near, RAMReference purgeHandler) {
  const RAMReference list = Object_NewNear(kSuggestionFilingListClass, near, 0);
  Send(list, operation_SetOwnsElements, false);
  WriteReferenceField(list, kSuggestionFilingListPurgeHandler, purgeHandler);
  return list;
}

uint32_t SuggestionFilingList_FileTo(RAMReference self, RAMReference destination, RAMReference identity, bool move) {
  const RAMReference handler = ReadReferenceField(self, kSuggestionFilingListPurgeHandler);
  // A copy leaves the handler's lists alone, and a nil handler goes straight to the filing.
  if (move && Exists(handler)) {
    const RAMReference suggestions = CanShowPurgingSuggestions_SuggestionList(handler);
    const RAMReference checked = CanShowPurgingSuggestions_CheckedSuggestionList(handler);
    // Positions run from the count down to 1: three elements give 3, 2, 1. An empty list starts at
    // 0 and skips the loop, so the unsigned index never wraps.
    for (uint32_t i = Send(self, operation_Count); i >= 1; --i) {
      const RAMReference element(Send(self, operation_At, i));
      Drop(suggestions, element);
      Drop(checked, element);
    }
  }
  return uint32_t(InheritedObjectMethod(kSuggestionFilingListClass, self.Value(), operation_FileTo,
                                        Arguments(destination.Value(), identity.Value(), move)));
}

namespace {

using namespace native_routine_table;
using namespace low_memory_code_words;

const NamedMethod kMethods[] = {
    {operation_FileTo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the third word decides the move: 0x100 reads as false.
       return SuggestionFilingList_FileTo(Ref(s), Ref(a.words[0]), Ref(a.words[1]), (a.words[2] & 0xFF) != 0);
     },
     "SuggestionFilingList_FileTo"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSuggestionFilingListFirst);

}  // namespace

std::span<const SystemMethod> SuggestionFilingListOperations() { return kEntries; }
void InstallSuggestionFilingListRoutines() { InstallMethods(kMethods, kSuggestionFilingListFirst); }
