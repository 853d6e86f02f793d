// The password scene (class 532): the scene the owner's lock opens at
// power-on. Opening disables the control bar, stops the beam listener and
// turns the phone-line rule off when it was on (remembering that in the
// top bit of errorLimit); closing undoes each. Every wrong password the
// lock reports is counted; from the one past the limit on, each asks the
// power manager to sleep.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kPasswordSceneClass{532};

// The rule that fires when the phone line is connected; nil while the
// image has none.
extern RAMReference iPhoneLineConnectedRule;

// The top bit of the errorLimit word: the rule was on when the scene opened.
inline constexpr uint32_t kPasswordSceneRuleWasOn = 0x80000000u;

void PasswordScene_OpenScene(RAMReference self);
void PasswordScene_CloseScene(RAMReference self);
void PasswordScene_BadPassword(RAMReference self);

std::span<const SystemMethod> PasswordSceneOperations();
// The scene's routines and the indexicals it reads from the image.
void EnterPasswordSceneRoutines();
