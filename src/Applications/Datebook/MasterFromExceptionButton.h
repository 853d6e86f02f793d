// Class MasterFromExceptionButton (1131): the exception window's button
// that makes the current occurrence's values the rule of its series
// (RedefineMaster). It shows only while the current item has a date: a
// cancelled occurrence has none.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kMasterFromExceptionButtonClass{1131};

// The exception window, hidden once the rule is made (nil when there is none).
extern RAMReference iExceptionWindow;

void MasterFromExceptionButton_AboutToShow(RAMReference self);
void MasterFromExceptionButton_Action(RAMReference self);

std::span<const SystemMethod> MasterFromExceptionButtonOperations();
void InstallMasterFromExceptionButtonRoutines();
