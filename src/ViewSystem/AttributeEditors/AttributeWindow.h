// AttributeWindow (class 153): the balloon in which the user edits an
// object's attributes a panel at a time. Panel p shows steps
// (p - 1) x stepsPerPanel + 1 to p x stepsPerPanel of its step list, one a
// row: a prompt (or the row's label button) and the row's text field, or
// the step's own control in its place. Next, Previous and Done move between
// panels and along the chain of step lists; acceptance stores each text
// row into the edited object through the attribute's setter (the getter's
// number + 1) and Done hides the window.
//
// A list has as many panels as its steps fill, the last one partly: done is
// step count <= panel x stepsPerPanel, so that no step is left unreachable
// when the count is not a multiple of the rows.
//
// Every observation the window makes uses its own class number.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kAttributeWindowClass{153};

// The text a new entry of a list starts with: an entry closed on still
// holding it is thrown away.
extern RAMReference iNewEntryText;

// The walkers' functions: a non-zero answer ends the walk with it.
using AttributeStepFunction = uint32_t (*)(RAMReference step, RAMReference field, RAMReference labelButton,
                                           void* parameters);
using AttributeControlFunction = uint32_t (*)(RAMReference control, RAMReference partner, uint32_t attribute,
                                              void* parameters);

// The panels a list of that many steps has, the last one partly filled
// (at least one).
uint32_t AttributePanelCount(uint32_t steps, uint32_t stepsPerPanel);

// The fields.
Dot AttributeWindow_SpoutPosition(RAMReference window);
void AttributeWindow_SetSpoutPosition(RAMReference window, Dot spout);
RAMReference AttributeWindow_StepList(RAMReference window);
void AttributeWindow_SetStepList(RAMReference window, RAMReference list);
RAMReference AttributeWindow_Target(RAMReference window);
void AttributeWindow_SetTarget(RAMReference window, RAMReference target);
RAMReference AttributeWindow_RedrawObject(RAMReference window);
void AttributeWindow_SetRedrawObject(RAMReference window, RAMReference object);
RAMReference AttributeWindow_Info(RAMReference window);
uint32_t AttributeWindow_StepsPerPanel(RAMReference window);
void AttributeWindow_SetStepsPerPanel(RAMReference window, uint32_t rows);
uint32_t AttributeWindow_CurrentPanel(RAMReference window);
RAMReference AttributeWindow_AttributeFields(RAMReference window);
void AttributeWindow_SetAttributeFields(RAMReference window, RAMReference fields);
RAMReference AttributeWindow_LabelButtons(RAMReference window);
void AttributeWindow_SetLabelButtons(RAMReference window, RAMReference buttons);
void AttributeWindow_SetPromptField(RAMReference window, RAMReference field);
void AttributeWindow_SetButtons(RAMReference window, RAMReference next, RAMReference previous, RAMReference done);
RAMReference AttributeWindow_ObservedControl(RAMReference window);
enum class AttributeWindowFlag : uint32_t { kResizeTextFields = 7, kIsActive = 6, kShouldUpdateButtons = 5,
                                            kHasVisibleTextField = 4 };
bool AttributeWindow_Flag(RAMReference window, AttributeWindowFlag flag);

// The panel machinery.
uint32_t AttributeWindow_EachStepInPanel(RAMReference window, AttributeStepFunction function, void* parameters,
                                         bool includeEmpty, bool withLabels);
uint32_t AttributeWindow_EachEditControlInPanel(RAMReference window, AttributeControlFunction function,
                                                void* parameters);
void AttributeWindow_SetUpPanel(RAMReference window, RAMReference stepList, uint32_t panel);
void AttributeWindow_SetUpPanelButtons(RAMReference window);
bool AttributeWindow_FindNextPanel(RAMReference window, uint32_t panel, bool doIt);
void AttributeWindow_UpdateAttributeText(RAMReference window);
bool AttributeWindow_AcceptAttributeData(RAMReference window, bool hideFirst);
void AttributeWindow_AcceptField(RAMReference window, RAMReference field);
void AttributeWindow_Stabilize(RAMReference window);
void AttributeWindow_GoToNext(RAMReference window);
void AttributeWindow_GoToPrevious(RAMReference window);
void AttributeWindow_Confirm(RAMReference window);
void AttributeWindow_ToggleAttributeList(RAMReference window);
void AttributeWindow_SetupFieldFlags(RAMReference field, RAMReference step);

std::span<const SystemMethod> AttributeWindowOperations();
void EnterAttributeWindowRoutines();
