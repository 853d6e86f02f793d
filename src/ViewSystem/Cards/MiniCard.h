// MiniCard (class 113): a stamp standing for its target (a card, a folder,
// a note or name card). Unless keepNameAsIs is set it is named after its
// target's label, through its own inherited naming so that the target's
// name stays; naming the mini card names a target that can be named. At
// Idle a mini card whose target is gone untargets and destroys itself.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kMiniCardClass{113};

extern RAMReference iItemSingularText;
extern RAMReference iItemPluralText;

RAMReference MiniCard_Target(RAMReference mini);
void MiniCard_SetTarget(RAMReference mini, RAMReference target);
// Takes the target's label as the name (unless keepNameAsIs).
void MiniCard_UpdateName(RAMReference mini);
// Sends the target to the out box: the mini card hops to the out-box icon
// when the current scene shows it, the target moves to the out box's stack
// and, unless the option key is held, the new-card trigger is posted with
// it; the mini card is untargeted and destroyed (also for a gone target).
void MiniCard_HopToOutBox(RAMReference mini);
// The cards of a folder target (0 for any other target or none).
uint32_t MiniCard_FolderCount(RAMReference mini);
// The count as a numeral followed by iItemSingularText (one) or
// iItemPluralText (more).
RAMReference MiniCard_ItemCountText(uint32_t count);
// Paints the count's text in the mini card's text style -2, centred
// horizontally on the image's bounds (its content box) with its line
// centred on their vertical middle. A folder's mini card draws it over its
// image.
void MiniCard_DrawItemCount(RAMReference mini, uint32_t count);
// True, and the mini card destroyed, when its target is gone.
bool MiniCard_DestroyIfTargetGone(RAMReference mini);

std::span<const SystemMethod> MiniCardOperations();
void EnterMiniCardRoutines();
