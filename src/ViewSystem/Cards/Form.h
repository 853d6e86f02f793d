// Form (class 111): the shared layout of a kind of card. Its item list (an
// object list of the form items, in index order) is created on first need
// and only ever grows: an item keeps its index for the life of the form,
// which is what gives card data its meaning.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kFormClass{111};
// The class of form items (FormElement), which answer IsFormElement.
inline constexpr ClassNumber kFormElementClass{307};

RAMReference Form_FormItems(RAMReference form);
void Form_SetFormItems(RAMReference form, RAMReference items);
// Appends every subview of the form (deep, in subview order) that is a form
// item and not on the list yet, creating the list near the form when there
// is none; answers the list.
RAMReference Form_UpdateFormItems(RAMReference form);

// Settles a fresh copy of a form: its subviews (which a copy leaves without
// their superview) are linked to the views that hold them, and it gets an
// item list of its own, the copy's items in the places the prototype's list
// names, so that every index keeps its meaning. A copy holds the
// prototype's list until then, and storing through it would reach the
// prototype's items. Items of the list not inside the prototype become nil.
void Form_TakeItemsOfCopy(RAMReference copy, RAMReference prototype);
// Every item of the list that no longer exists or no longer lies inside
// the form becomes nil.
void Form_DropStrayItems(RAMReference form);
// Empties every item on the form's list: what was written into the form
// goes, its layout stays.
void Form_Erase(RAMReference form);

std::span<const SystemMethod> FormOperations();
void EnterFormRoutines();
