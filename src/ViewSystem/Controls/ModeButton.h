// ModeButton (class 339): the button that selects the mode modeValue of its
// target. It should be lit when it has a target, the target is not a scene
// other than the current one, and the target's ViewMode is modeValue; while
// it should, it stays lit. Shown, it observes the target and follows its
// changes; tapped, it goes to the target's scene when that is not the
// current one, unlights its lit siblings of the same target and sets the
// target's mode.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kModeButtonClass{339};

RAMReference ModeButton_Target(RAMReference self);
uint32_t ModeButton_ModeValue(RAMReference self);
bool ModeButton_ShouldBeHighlighted(RAMReference self);
void ModeButton_Update(RAMReference self);
void ModeButton_SetHighlighted(RAMReference self, bool on);
void ModeButton_Action(RAMReference self);
void ModeButton_AboutToShow(RAMReference self);
void ModeButton_AboutToHide(RAMReference self);
void ModeButton_Notice(RAMReference self, RAMReference observed, bool flag);

std::span<const SystemMethod> ModeButtonOperations();
void EnterModeButtonRoutines();
