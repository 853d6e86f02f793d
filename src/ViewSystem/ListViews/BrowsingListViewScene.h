// BrowsingListViewScene (class 330): a scene over a checkbox list view.
// Going to the selection closes the open windows and goes to the one
// checked element. Destroying the checked elements first asks: with none
// checked the scene only presents iSelectItemsToDiscard. Destroying itself
// takes out of the list shown every checked element that can be destroyed
// and keeps checked the ones that refuse; a checked element owned by
// another checked one goes with its owner and is not destroyed twice;
// afterwards exactly the elements that refused are checked.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBrowsingListViewSceneClass{330};

// The announcement shown when destroying is asked for with nothing
// checked (nil until the image binds it).
extern RAMReference iSelectItemsToDiscard;

void BrowsingListViewScene_DestroyCheckedItems(RAMReference self);
void BrowsingListViewScene_SafeDestroyCheckedItems(RAMReference self);

std::span<const SystemMethod> BrowsingListViewSceneOperations();
void EnterBrowsingListViewSceneRoutines();
