/*
 * Keeps the walk position of an IndexedList in a field of the object, with a class check before
 * each read or write of it.
 */
#include "Applications/Wordsleuth/IndexedList.h"

#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IndexedList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kIndexedListClass == IndexedList_);

// Nil and dead references are turned away before the class is asked for.
bool IsIndexedList(RAMReference object) {
  return !object.IsNil() && Object_HasObject(object.Value()) && Object_Implements(object, kIndexedListClass);
}

RAMReference NewIndexedListNear(RAMReference near) { return Object_NewNear(kIndexedListClass, near, 0); }

uint32_t IndexedList_CurrentListIndex(RAMReference list) {
  return IsIndexedList(list) ? ReadWordField(list, _IndexedList_currentListIndex_fixedOffset_) : 0;
}

// The index is stored as given, without comparing it with the list's length.
void IndexedList_SetCurrentListIndex(RAMReference list, uint32_t index) {
  if (IsIndexedList(list)) WriteWordField(list, _IndexedList_currentListIndex_fixedOffset_, index);
}
