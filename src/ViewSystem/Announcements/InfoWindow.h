// InfoWindow (class 215): the window that shows an object's information
// (its info topic): the topic's info text spread over the window's text
// fields a line each, or the topic's own views when its info is a list of
// them. A balloon (no title bar) goes away at a tap; one with a title bar
// behaves as a window. iInfoWindow is the system's one.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Scenes/Scene.h"  // InfoTopicInfo

inline constexpr ClassNumber kInfoWindowClass{215};

extern RAMReference iDismissSound;

RAMReference InfoWindow_CurrentTopic(RAMReference window);
// Stores the topic's identity (nil clears it), nothing else.
void InfoWindow_StoreTopic(RAMReference window, RAMReference topic);
// The views that take the text when a topic brings none of its own.
RAMReference InfoWindow_InfoFields(RAMReference window);

void InfoWindow_ClearInfoTopic(RAMReference window);
void InfoWindow_ShowOrHideInfoTopic(RAMReference window, RAMReference topic);
void InfoWindow_ShowInfoTopic(RAMReference window, RAMReference topic);
void InfoWindow_HideInfoTopic(RAMReference window, RAMReference topic);
// Shows the current scene's information.
void InfoWindow_GoToAndReveal(RAMReference window);
void InfoWindow_AboutToHide(RAMReference window);
// The list's text fields in order take the text's lines one each, the last
// field all the rest; with an empty text every field is cleared.
void InfoWindow_PopulateTextFields(RAMReference fields, RAMReference text);
// Shows the topic: its views when its Info is a list of them (else the
// window's infoFields), its Info text over their text fields, and for a
// topic without info "About " + its name + the text of iNoInfoAvail. A nil
// topic only clears the current one.
void InfoWindow_SetInfoTopic(RAMReference window, RAMReference topic);
void InfoWindow_Tap(RAMReference window, RAMReference touchInput);
RAMReference InfoWindow_Touch(RAMReference window, RAMReference touchInput);
void InfoWindow_TouchTarget(RAMReference window, RAMReference target, RAMReference touchInput);
bool InfoWindow_ZoomFromWhere(RAMReference window, Box* box);
void InfoWindow_ConstrainToolTarget(RAMReference window, RAMReference touchInput, RAMReference* tool,
                                    RAMReference* target);
// A balloon takes any tap, and a touch of the writing or touch tool: it
// plays the dismissal sound and goes. A titled info window takes none.
bool HandleInfoWindowTouch(RAMReference window, RAMReference touchInput, bool isTouch);
