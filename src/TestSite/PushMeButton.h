// PushMeButton: a touch grows the button by 0x2500 by 0x1700 dots, each
// cut to its superview's size, then acts as the inherited Touch and
// answers what that answers.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PushMeButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPushMeButtonClass = PushMeButton_;  // provisional

inline constexpr int32_t kPushMeGrowthH = 0x2500, kPushMeGrowthV = 0x1700;

RAMReference PushMeButton_Touch(RAMReference self, RAMReference touchInput);

void InstallPushMeButtonRoutines();
