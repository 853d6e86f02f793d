// StartSpellingButton (class 1428): checks the spelling of every editable
// text of the current scene in the order of the subview walk, or tells the
// user there is none (iNoTextObjects). Also SpellSubview, the walk's
// choice of what to check.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kStartSpellingButtonClass{1428};

// The parameters of the subview walk: the list that collects the texts.
struct SpellingIterator {
  RAMReference addToObject;
};

// Adds an editable text field (not a time or action-delegating one) to
// the list; answers 0 so that the walk goes on.
uint32_t SpellSubview(RAMReference view, void* iterator);
void StartSpellingButton_Action(RAMReference self);

std::span<const SystemMethod> StartSpellingButtonOperations();
void InstallStartSpellingButtonRoutines();
