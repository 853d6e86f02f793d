// What the rule book asks of lists, rules and scenes by operation number:
// counts and elements of lists, a rule's flag word, and the scene's rule
// additions (entry 1 for standard mode, 2 for authoring mode).
#pragma once

#include <cstdint>

#include "BuildingBlocks/Rules/Rules.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/RuleEditing/RuleCoupon.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#include "SystemNumbers.h"

namespace rule_editing_asking {

using namespace windows_asking;

inline constexpr ClassNumber kTextStyleCouponClass{28};
inline constexpr uint32_t kRuleCanDeleteFlag = 0x04;

inline bool HasFieldsOf(RAMReference object, ClassNumber classNumber, uint32_t fieldsEnd) {
  return Is(object, classNumber) && Object_FixedSize(Object_DirectID(object)) >= fieldsEnd;
}

inline uint32_t ListCount(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
inline RAMReference ListAt(RAMReference list, uint32_t i) {
  if (i == 0 || i > ListCount(list)) return nilObject;
  return Ask(list, operation_At, Arguments(i));
}

inline Box ContentBoxOf(RAMReference view) { return BoxOf(view, operation_ContentBox); }

inline uint32_t RuleFlags(RAMReference rule) {
  return HasFieldsOf(rule, kRuleClass, _Rule_flags_fixedOffset_ + 4) ? ReadWordField(rule, _Rule_flags_fixedOffset_) : 0;
}
inline void SetRuleFlags(RAMReference rule, uint32_t flags) {
  if (HasFieldsOf(rule, kRuleClass, _Rule_flags_fixedOffset_ + 4)) WriteWordField(rule, _Rule_flags_fixedOffset_, flags);
}

// The scene's entry for the current mode.
inline uint32_t RulesEntryNumber() { return Exists(iSystem) && Answers(iSystem, operation_AuthoringMode) ? 2 : 1; }

// The scene's rules for the current mode; with make, a scene without
// additions gets a list of two nils and a nil entry a new list.
inline RAMReference SceneRulesEntry(RAMReference scene, RAMReference near, bool make) {
  if (!Exists(scene)) return nilObject;
  RAMReference additions = Ask(scene, operation_Rules);
  if (!Exists(additions)) {
    if (!make) return nilObject;
    additions = Object_NewNear(kObjectListClass, near, 0);
    Send(additions, operation_SetOwnsElements, Arguments(0u));
    Send(additions, operation_AddLast, Arguments(0u));
    Send(additions, operation_AddLast, Arguments(0u));
    Send(scene, operation_SetRules, Arguments(additions.Value()));
  }
  const uint32_t which = RulesEntryNumber();
  RAMReference entry = which <= ListCount(additions) ? Ask(additions, operation_At, Arguments(which)) : nilObject;
  if (!Exists(entry) && make) {
    entry = Object_NewNear(kObjectListClass, near, 0);
    Send(entry, operation_SetOwnsElements, Arguments(0u));
    Send(additions, operation_ReplaceAt, Arguments(which, entry.Value()));
  }
  return entry;
}

}  // namespace rule_editing_asking
