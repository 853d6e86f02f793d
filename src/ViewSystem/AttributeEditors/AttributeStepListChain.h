// AttributeStepListChain (class 766): the step lists and targets one
// editing job walks through. Entry i of targetList is edited with entry i
// of stepListChain; destroyableTargets go when the job ends (ClearLists);
// currentListIndex is the 1-based index of the current pair. The system
// keeps one chain in iAttributeStepListChain.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAttributeStepListChainClass{766};

extern RAMReference iAttributeStepListChain;

// A chain with its three lists, in the cluster of the given object (or
// transient).
RAMReference AttributeStepListChain_New(RAMReference near = RAMReference());
uint32_t AttributeStepListChain_CurrentListIndex(RAMReference chain);
void AttributeStepListChain_SetCurrentListIndex(RAMReference chain, uint32_t index);
uint32_t AttributeStepListChain_Count(RAMReference chain);
RAMReference AttributeStepListChain_StepLists(RAMReference chain);
RAMReference AttributeStepListChain_Targets(RAMReference chain);
RAMReference AttributeStepListChain_DestroyableTargets(RAMReference chain);

// The pair at the current index, after it and before it (nil where there
// is none: before index 2, past the last pair).
RAMReference AttributeStepListChain_CurrentStepList(RAMReference chain);
RAMReference AttributeStepListChain_CurrentEditTarget(RAMReference chain);
RAMReference AttributeStepListChain_NextList(RAMReference chain);
RAMReference AttributeStepListChain_NextTarget(RAMReference chain);
RAMReference AttributeStepListChain_PreviousList(RAMReference chain);
RAMReference AttributeStepListChain_PreviousTarget(RAMReference chain);
// The setters replace the entry; the previous ones need an index of 2 or more.
void AttributeStepListChain_SetCurrentStepList(RAMReference chain, RAMReference list);
void AttributeStepListChain_SetCurrentEditTarget(RAMReference chain, RAMReference target);
void AttributeStepListChain_SetNextList(RAMReference chain, RAMReference list);
void AttributeStepListChain_SetNextTarget(RAMReference chain, RAMReference target);
void AttributeStepListChain_SetPreviousList(RAMReference chain, RAMReference list);
void AttributeStepListChain_SetPreviousTarget(RAMReference chain, RAMReference target);

void AttributeStepListChain_AddDestroyableTarget(RAMReference chain, RAMReference target);
// Empties the two parallel lists and destroys every destroyable target.
void AttributeStepListChain_ClearLists(RAMReference chain);
// A new job: a single step list and its target, or two lists whose
// elements become the pairs; the index is 1.
void AttributeStepListChain_SetUpNewChain(RAMReference chain, RAMReference lists, RAMReference targets);
// Move to the next (previous) pair and switch its list in from the one
// current before; answers the window now editing.
RAMReference AttributeStepListChain_SwitchToNextList(RAMReference chain);
RAMReference AttributeStepListChain_SwitchToPreviousList(RAMReference chain);

std::span<const SystemMethod> AttributeStepListChainOperations();
void EnterAttributeStepListChainRoutines();
