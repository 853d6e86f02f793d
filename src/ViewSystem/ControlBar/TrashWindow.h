// TrashWindow (class 527): the container window the user drops objects
// into to have them deleted; its subviews are the objects, most recent
// last. Emptying destroys those that may be deleted with all they hold:
// by hand everything (honking when there is nothing), automatically after
// each drop — only while the trash rule is on — all but the itemsToKeep
// most recent. A package in it while communication goes on (the system
// cannot reboot) stops automatic emptying and makes emptying by hand ask
// first.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTrashWindowClass{527};

// The trash rule (emptying after each drop while it is enabled), the
// trigger posted after each emptying, and the texts, picture and choices
// of the question asked before a package is thrown out.
extern RAMReference iTrashEnabledRule;
extern RAMReference iEmptyTrashTrigger;
extern RAMReference iTrashInterruptionText;
extern RAMReference iTrashImage;
extern RAMReference iEmptyCancelChoices;

uint32_t TrashWindow_ItemsToKeep(RAMReference window);
void TrashWindow_SetItemsToKeep(RAMReference window, uint32_t count);
// automatic: after a drop (only with the rule on); oneFewer keeps one
// object fewer.
void TrashWindow_EmptyTrash(RAMReference window, bool automatic, bool oneFewer);
// Destroys the listed objects and the list.
void TrashWindow_DiscardTrashItems(RAMReference window, RAMReference list);
void TrashWindow_MovedContents(RAMReference window, RAMReference item);

std::span<const SystemMethod> TrashWindowOperations();
// The trash window and its gadget.
void EnterTrashRoutines();
