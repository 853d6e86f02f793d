// Class DatebookSearchResult (741): a match the datebook's search found.
// Fields after its bases': task, whereFound, whatFound (objects), viewDate
// and viewMode (the task view page it was found on, when it was found on
// one). Displayed, a result found on a task view page shows that page and
// its object; any other opens its item, shows the window it was found in,
// and has the object found display itself or draw attention to itself. It
// is valid while the object found exists and is valid and it has an item
// or a task view.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDatebookSearchResultClass{741};

struct NewDatebookSearchResultParameters {
  uint32_t task, whereFound, whatFound;
  int32_t viewDate, viewMode;
};

RAMReference DatebookSearchResult_NewNear(RAMReference near, const NewDatebookSearchResultParameters& parameters);
void DatebookSearchResult_DisplaySearchResult(RAMReference self, RAMReference criteria);
bool DatebookSearchResult_IsValid(RAMReference self);

std::span<const SystemMethod> DatebookSearchResultOperations();
void InstallDatebookSearchResultRoutines();
