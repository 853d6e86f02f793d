// BehaviorAnimation (provisional class 2381): an animation with numbered
// behaviours (from 1); behaviour b shows element b of behaviorImages and
// advances at element b of behaviorDelays.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBehaviorAnimationClass{2381};

int32_t BehaviorAnimation_Behavior(RAMReference self);
void BehaviorAnimation_SetBehavior(RAMReference self, int32_t behavior);

std::span<const SystemMethod> BehaviorAnimationOperations();
void EnterBehaviorAnimationRoutines();
