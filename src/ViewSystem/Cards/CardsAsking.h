// How the modal scenes and cards and the content lists ask things of
// objects (lists, records, cards, views): by operation number, tolerant of
// nil and of references whose object is gone; a list that is no object
// list is read as empty.
#pragma once

#include <cstdint>

#include "SystemNumbers.h"

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"

namespace cards_asking {

using entrances_asking::Answers;
using entrances_asking::Ask;
using entrances_asking::Enclosing;
using entrances_asking::Exists;
using entrances_asking::Is;
using entrances_asking::Same;

inline bool Yes(ArgumentWord answer) { return (answer & 0xFF) != 0; }
inline bool IsList(RAMReference object) { return Is(object, kObjectListClass); }
inline uint32_t CountOf(RAMReference list) {
  return IsList(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0;
}
// Element n, nil past the end.
inline RAMReference At(RAMReference list, uint32_t n) {
  return n >= 1 && n <= CountOf(list) ? Ask(list, operation_At, Arguments(n)) : nilObject;
}
inline uint32_t Find(RAMReference list, RAMReference object) {
  return IsList(list) ? uint32_t(ObjectMethod(list.Value(), operation_FindAfter, Arguments(object.Value(), 0u))) : 0;
}
// Entry n becomes the value; the list grows by nil entries to reach it.
inline void SetEntry(RAMReference list, uint32_t n, RAMReference value) {
  while (IsList(list) && CountOf(list) < n) Ask(list, operation_AddLast, Arguments(0u));
  Ask(list, operation_ReplaceAt, Arguments(n, value.Value()));
}
// A mini card goes untargeted first, so that its card stays.
inline void DropMiniCard(RAMReference mini) {
  if (!Exists(mini)) return;
  MiniCard_SetTarget(mini, nilObject);
  Object_Destroy(mini);
}

}  // namespace cards_asking
