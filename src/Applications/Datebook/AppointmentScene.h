// Class AppointmentScene (378): the scene of the item editor card. It
// observes the current item while shown and steps back when the item is
// gone (also when it is made valid or active as the current scene: queued
// on iMakeActiveList, then stepping back without dirtying). Stepping back
// to a datebook scene shows the item's day there. Deleting on a card with
// a delete window, for an item of a series that allows exceptions, shows
// or hides that window (this occurrence or the whole series); anything
// else is confirmed with iDeleteAppointmentPrompt and then deleted by the
// card.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAppointmentSceneClassNumber{378};

extern RAMReference iDeleteAppointmentPrompt;
extern RAMReference iRemoveKeepChoices;

// Whether the item is an occurrence of a series that allows exceptions.
bool TaskAllowsExceptions(RAMReference task);
void AppointmentScene_DeleteSelection(RAMReference self);
void AppointmentScene_StepBack(RAMReference self);

std::span<const SystemMethod> AppointmentSceneOperations();
void InstallAppointmentSceneRoutines();
