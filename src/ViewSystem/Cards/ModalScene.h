// ModalScene (class 322): a stack scene whose card number is its view mode.
// Each mode may carry its own scene additions: entry n of modalAdditions is
// mode n's record, made when a mode first gets an item of its own. All
// modes start out sharing the scene's record, and a mode whose record is
// still shared gets a copy before anything is installed into it (commands,
// rules and tools copied; stamps and the stamp bank shared). The card
// exchange removes the old mode's additions and installs the new mode's,
// so the scene's `additions` is always the record of the mode shown.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kModalSceneClass{322};

// Whether the object is a modal scene with all of its fields.
bool IsModalScene(RAMReference object);
RAMReference ModalScene_ModalAdditions(RAMReference scene);
RAMReference ModalScene_ModalInfoList(RAMReference scene);
void ModalScene_SetModalInfoList(RAMReference scene, RAMReference list);

uint32_t ModalScene_ViewMode(RAMReference scene);
// Closes the screen's windows and goes to the mode's card.
void ModalScene_SetViewMode(RAMReference scene, uint32_t mode);
void ModalScene_InstallAdditions(RAMReference scene);
// An install specifier's receiverCardIndex picks the mode (0, or one past
// the card count: every mode, or the whole scene while it has no per-mode
// records); anything else goes to the whole scene.
void ModalScene_InstallInto(RAMReference scene, RAMReference item);
// Mode n's own record, made or copied as needed (nil for 0, past the card
// count, or for what is no modal scene).
RAMReference ModalScene_GetOrMakeAdditionsForCard(RAMReference scene, uint32_t mode);
// A copy of the record near it: commands, rules and tools copied, stamps
// and the stamp bank shared, no rules help.
RAMReference ModalScene_CopyAdditionsFrom(RAMReference record);
// A copy of a two-entry list near it: list entries become dense lists of
// the same elements, single objects are shared.
RAMReference ModalScene_CopyUserLevelList(RAMReference list);
// The shown mode's info topic when it has one, else nil.
RAMReference ModalScene_Info(RAMReference scene);
// Unless the option key is down or `via` leads to a card, a scene entered
// from somewhere starts in mode 1.
void ModalScene_GoToVia(RAMReference scene, RAMReference via);

std::span<const SystemMethod> ModalSceneOperations();
void EnterModalSceneRoutines();
