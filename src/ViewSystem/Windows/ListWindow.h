// ListWindow (class 2405): the pop-up window of choices a choice box, a
// field or a gadget opens. Its first subview is the list view, the second
// and third the up and down scroll arrows. Choices given as a text become a
// transient list of one text a line; any other object is the list itself.
// Sizing fits the window round the list view (and the arrows, shown only
// when the list cannot show every row) and places it below an anchor in
// the upper half of the scene, above one in the lower half.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kListWindowClass{2405};

enum class ListWindowFlag : uint32_t { kAdjustPosition, kTransientChoices, kListWindowPosition };

bool ListWindow_Flag(RAMReference window, ListWindowFlag flag);
void ListWindow_SetFlag(RAMReference window, ListWindowFlag flag, bool on);
RAMReference ListWindow_GetListView(RAMReference window);
RAMReference ListWindow_Choices(RAMReference window);
void ListWindow_SetChoices(RAMReference window, RAMReference choices);
void ListWindow_SetTarget(RAMReference window, RAMReference target);
void ListWindow_Appear(RAMReference window);
void ListWindow_Disappear(RAMReference window);
void ListWindow_AdjustSize(RAMReference window);

std::span<const SystemMethod> ListWindowOperations();
void EnterListWindowRoutines();
