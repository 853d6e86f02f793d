// AttributeStep (class 136): one attribute to edit and how. Its prompt, the
// getter of the attribute it edits (0: none), the choices and help handed
// to the field, a special control used instead of the window's text field,
// the keyboard's input mode for the field, and nine flags in the halfword
// after the mode, from its most significant bit.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAttributeStepClass{136};

// The step's flags, as bits of the halfword after modeAlteration.
namespace attribute_step_flags {
inline constexpr uint16_t kFieldFlag0 = 0x8000;            // the field's flag word bit 0x1000
inline constexpr uint16_t kFirstSetCaps = 0x4000;          // the field's flag word bit 0x8000
inline constexpr uint16_t kUseLabelButton = 0x2000;        // the prompt goes on the label button
inline constexpr uint16_t kUsePrefixField = 0x1000;        // the prefix field stands before the field
inline constexpr uint16_t kAcceptImmediately = 0x0800;     // stored as soon as the field is left
inline constexpr uint16_t kCheckEditList = 0x0400;         // sorted lists holding the target are re-sorted
inline constexpr uint16_t kDoneIfEmpty = 0x0200;           // Done instead of Next while empty
inline constexpr uint16_t kKeepControlPosition = 0x0100;   // the control keeps its own place
inline constexpr uint16_t kShouldUpdateNextButton = 0x0080;  // target changes re-evaluate the buttons
}  // namespace attribute_step_flags

RAMReference AttributeStep_New(RAMReference near = RAMReference());
RAMReference AttributeStep_Prompt(RAMReference step);
void AttributeStep_SetPrompt(RAMReference step, RAMReference prompt);
uint32_t AttributeStep_TargetAttribute(RAMReference step);
void AttributeStep_SetTargetAttribute(RAMReference step, uint32_t attribute);
RAMReference AttributeStep_ChoiceList(RAMReference step);
void AttributeStep_SetChoiceList(RAMReference step, RAMReference choices);
RAMReference AttributeStep_StepInfo(RAMReference step);
void AttributeStep_SetStepInfo(RAMReference step, RAMReference info);
RAMReference AttributeStep_StepControl(RAMReference step);
void AttributeStep_SetStepControl(RAMReference step, RAMReference control);
uint32_t AttributeStep_ModeAlteration(RAMReference step);
void AttributeStep_SetModeAlteration(RAMReference step, uint32_t mode);
// One flag (a bit of attribute_step_flags); nil and other objects answer false.
bool AttributeStep_Flag(RAMReference step, uint16_t flag);
void AttributeStep_SetFlag(RAMReference step, uint16_t flag, bool on);
// A choice box as the step's control is tapped at its centre, so that its
// choices open.
void AttributeStep_LabelButtonAction(RAMReference step);

std::span<const SystemMethod> AttributeStepOperations();
void EnterAttributeStepRoutines();
