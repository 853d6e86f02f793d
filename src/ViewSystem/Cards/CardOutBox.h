// What cards leaving a scene reach system-wide: the out box's stack, its
// icon (whose tray image shows whether the out box holds anything) and the
// trigger posted for every card newly put there, so that the rules waiting
// for it (queueing the card with the post office) run; the prototype of the
// mini cards that stand for cards; the folders' scene and the file cabinet.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iOutBoxStack;
extern RAMReference iOutBoxIcon;
extern RAMReference iNewOutBoxCardTrigger;
extern RAMReference iPrototypeMiniCard;
extern RAMReference iFolderScene;
// Where a card filed without a place goes.
extern RAMReference iDeskFileCabinet;

// Posts the new-card trigger with the card (nothing without a trigger).
void OutBox_PostNewCard(RAMReference card);
// The icon's tray image follows the out box's contents (nothing for an
// icon that is gone).
void OutBox_UpdateTrayImage(RAMReference icon);
// Whether the view lies in the current scene.
bool OutBox_InCurrentScene(RAMReference view);

void EnterCardOutBoxRoutines();
