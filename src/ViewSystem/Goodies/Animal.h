// Animal (provisional class 2382): a behaviour animation over ten
// behaviours, driven by the system's random numbers. It chooses a new
// behaviour when its patience (idle turns) runs out, faces the way it
// walks, answers taps, sits or falls after a drop (9 is falling until it
// lands), is held (6) while dragged, replies (8) and swallows plain stamps.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kAnimalClass{2382};

// A coin toss on the random numbers: true when the 16-bit value is not
// negative.
bool AnimalDecision();
// 10 × base plus, when the spread is above 0, a random remainder of it.
int32_t AnimalInterval(int32_t base, int32_t spread);

int32_t Animal_Patience(RAMReference self);
void Animal_SetPatience(RAMReference self, int32_t patience);
void Animal_SetBehavior(RAMReference self, int32_t behavior);
// The behaviour the table picks after the current one, or 0 for none.
int32_t Animal_NextBehavior(int32_t current);
uint32_t Animal_Idle(RAMReference self);
void Animal_Tap(RAMReference self, RAMReference touch);
void Animal_ReplyAction(RAMReference self);
void Animal_FallAction(RAMReference self);
bool Animal_IsFalling(RAMReference self);
bool Animal_Swallow(RAMReference self, RAMReference item, bool really);

std::span<const SystemMethod> AnimalOperations();
void EnterAnimalRoutines();
