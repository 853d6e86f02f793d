// CanShowCompletePurgingList (757): a purge handler whose search shows
// itself. While a search runs the stop button and the status show; the
// major status field tells a quick search from a thorough one, the minor
// one which purger is being searched. After every suggestion the search
// yields to the other actors and looks at the pending touches without
// taking them: a touch in the list's scroll arrows scrolls, one on the stop
// button ends the search (iUserCanceled), any other honks and is flushed.
// While the system is out of memory every suggestion needs 4 bytes per
// listed element and 1,024 more free in the main heap; when even a round of
// the compactors cannot give that, the search ends with what it found
// (iBuildPurgingListAborted). Idle passes come at most once per 2,000 ms.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CanShowCompletePurgingList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCanShowCompletePurgingListClass = CanShowCompletePurgingList_;

// The exceptions that end a search quietly: the stop button was touched,
// the heap has no room for a longer list.
extern RAMReference iUserCanceled;
extern RAMReference iBuildPurgingListAborted;
// When a search last gave the system an idle pass (Now's milliseconds),
// shared by every handler.
extern uint32_t lastRedrawTime;

// The room a list of `count` suggestions needs free while out of memory.
constexpr uint32_t PurgingListReserve(uint32_t count) { return 4 * count + 1024; }
// Whether more than 2,000 ms lie between `then` and `now`, across the
// clock's wrap.
constexpr bool IdlePassDue(uint32_t now, uint32_t then) { return uint32_t(now - then) > 2000; }

void CanShowCompletePurgingList_AddSuggestion(RAMReference self, RAMReference item);
void CanShowCompletePurgingList_BuildRecommendedPurgingList(RAMReference self);
void CanShowCompletePurgingList_BuildFullPurgingList(RAMReference self);
void CanShowCompletePurgingList_AddSuggestionsFromPurger(RAMReference self, RAMReference purger,
                                                         RAMReference containerDevice, bool recommendedOnly);
bool CanShowCompletePurgingList_SuggestionSearchStatusVisible(RAMReference self);
void CanShowCompletePurgingList_SetSuggestionSearchStatusVisible(RAMReference self, bool visible);
void CanShowCompletePurgingList_MakeActive(RAMReference self);
void CanShowCompletePurgingList_MakeValid(RAMReference self);

std::span<const SystemMethod> CanShowCompletePurgingListOperations();
void InstallCanShowCompletePurgingListRoutines();
