// ListViewIndexTab (class 798): an index tab whose target is a list view.
// Its current item is the element at the list's first row; a tab scrolls
// the list so that its section's first element is the first row (a tab of
// two or three letters tapped again steps to its next letter and wraps
// around; a section longer than the view is paged through); a list that
// shows whole does not scroll.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kListViewIndexTabClass{798};

void ListViewIndexTab_TabSelected(RAMReference self, uint32_t section, bool optionKey);

std::span<const SystemMethod> ListViewIndexTabOperations();
void EnterListViewIndexTabRoutines();
