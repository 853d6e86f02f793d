// LessonStack (class 764): the stack of lesson cards, a sorted stack whose
// first and last cards stay in place and whose cards between follow their
// lessonPosition, position 0 after every positioned card.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kLessonStackClass{764};

// −1 when the card at position i comes first, 1 when the one at j does, 0
// for equal places; n is the stack's count (1 for an empty stack).
int16_t CompareLessonPlaces(uint32_t n, uint32_t i, uint32_t j, uint32_t positionI, uint32_t positionJ);
int16_t LessonStack_CompareItems(RAMReference stack, uint32_t i, uint32_t j, RAMReference cardI, RAMReference cardJ);

std::span<const SystemMethod> LessonStackOperations();
void EnterLessonStackRoutines();
