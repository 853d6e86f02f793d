// FormStepField (class 347): a structured field that sits in an attribute
// window. With stepsOnConfirm set, confirming it (Return) moves the window
// on to its next panel; leaving it records its text in the choice list, as
// any structured field does, and then tells the window which field was
// left. Its keyboard mode is a 16-bit field of its own, so the text field's
// two mode bits in fieldFlags are not used.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kFormStepFieldClass{347};

bool FormStepField_StepsOnConfirm(RAMReference field);
void FormStepField_SetStepsOnConfirm(RAMReference field, bool on);
uint32_t FormStepField_ModeAlteration(RAMReference field);
void FormStepField_SetModeAlteration(RAMReference field, uint32_t mode);

void FormStepField_Confirm(RAMReference field);
void FormStepField_Deactivate(RAMReference field);

void InstallFormStepFieldRoutines();
