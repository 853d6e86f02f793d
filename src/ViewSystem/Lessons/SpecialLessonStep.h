// SpecialLessonStep (class 89): a lesson step with one of nine fixed
// behaviours, chosen by specialType (any other value behaves as a plain
// step):
//   1 a touched window is refused; a touch outside the lesson window drops
//     a copy of the touched object instead of acting;
//   2 only a touch of the target moves on, and performing it taps the entry
//     otherObject of the target list;
//   3 only objects that move by themselves when touched are accepted;
//   4 touching otherObject (or one of its members) is refused;
//   5 touching otherObject acts without moving on; other touches in its
//     window honk;
//   6 touching otherObject (or one of its members) is accepted without
//     moving on;
//   7 leaving the step makes the edited dialing location's area code valid;
//   8 leaving the step skips the next two when the location needs no area
//     code;
//   9 before the step shows, its box and spout go to the row of the open
//     choice list that shows the text otherObject.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSpecialLessonStepClass{89};

uint32_t SpecialLessonStep_Type(RAMReference step);
void SpecialLessonStep_SetType(RAMReference step, uint32_t type);
RAMReference SpecialLessonStep_OtherObject(RAMReference step);
void SpecialLessonStep_SetOtherObject(RAMReference step, RAMReference other);

bool OtherObjectWasTouched(RAMReference step, RAMReference touched);
bool SpecialLessonStep_AcceptTouch(RAMReference step, RAMReference touched, const Dot& point, bool* advance);
void SpecialLessonStep_PerformTouch(RAMReference step, RAMReference touched, RAMReference touchInput);
void SpecialLessonStep_TouchTarget(RAMReference step, RAMReference touched, RAMReference touchInput);
void SpecialLessonStep_BeforeAction(RAMReference step);
void SpecialLessonStep_AfterAction(RAMReference step);
// The area code made valid for the country's bounds (type 7's rule), from
// the area code's digits, the country's last dialled area code and the
// country code's digits; the text given back is the one to store.
void MakeAreaCodeValid(RAMReference location);

std::span<const SystemMethod> SpecialLessonStepOperations();
void EnterSpecialLessonStepRoutines();
