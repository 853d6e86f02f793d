// AttributeStepList (class 537): an object list of AttributeSteps in editing
// order, bound to the attribute window that edits with it. EditAttribute
// shows the window for a target (a target other than the chain's current
// one starts a new editing job) on the side of the screen away from the
// spout; SwitchToStepList hands an editing job on from one list to another,
// in the same window or in the other list's.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kAttributeStepListClass{537};

// The list being switched to, only while a switch is under way.
extern RAMReference iUpcomingStepList;

// How far the window stands from the screen's edge: 4 pixels.
inline constexpr int32_t kAttributeWindowEdgeGap = 1024;

RAMReference AttributeStepList_New(RAMReference near = RAMReference());
RAMReference AttributeStepList_AttributeWindow(RAMReference list);
void AttributeStepList_SetAttributeWindow(RAMReference list, RAMReference window);
uint32_t AttributeStepList_Count(RAMReference list);
RAMReference AttributeStepList_StepAt(RAMReference list, uint32_t index);

// Shows the list's window on the target: appear (as a switch does) or show
// (zooming from the spout).
void AttributeStepList_EditAttributeCommon(RAMReference list, RAMReference target, RAMReference redrawObject,
                                           Dot spout, bool appear);
void AttributeStepList_EditAttribute(RAMReference list, RAMReference target, RAMReference redrawObject, Dot spout);
void AttributeStepList_EditAttributeFromOrigin(RAMReference list, RAMReference target, RAMReference redrawObject,
                                               RAMReference view);
void AttributeStepList_EditAttributeThenDestroyTarget(RAMReference list, RAMReference target,
                                                      RAMReference redrawObject, Dot spout);
// Answers the window now editing.
RAMReference AttributeStepList_SwitchToStepList(RAMReference list, RAMReference fromList, RAMReference target);

// Every attribute window on the screen that edits with the list (any, for
// nil) disappears; nil also ends the editing job.
void StopEditingAttribute(RAMReference stepList);
bool SwitchingStepLists();

std::span<const SystemMethod> AttributeStepListOperations();
void EnterAttributeStepListRoutines();
