// SpellingTool (class 1429): the touch tool in force while the correct
// window shows (iTouchMe). Touches in the correct window, the keyboards,
// the inspector, the info and text-selection windows or on text coupons
// keep it; any other touch gives back the touch tool that was in force
// before (SavedTouchTool) and hides the correct window, ending the check.
#pragma once

#include <array>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSpellingToolClass{1429};

RAMReference SpellingTool_SavedTouchTool(RAMReference self);
void SpellingTool_BeginTool(RAMReference self);
void SpellingTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);
// What keeps the spelling tool, noted before a touch is delivered: a text
// coupon as target, or one of these views among the target's superviews
// after it.
struct Keepers {
  bool textCoupon = false;
  std::array<RAMReference, 6> views;
};
Keepers SpellingTool_Keepers(RAMReference target);
bool SpellingTool_KeepsTool(RAMReference target, const Keepers& keepers);

std::span<const SystemMethod> SpellingToolOperations();
void InstallSpellingToolRoutines();
