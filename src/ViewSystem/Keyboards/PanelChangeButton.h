// PanelChangeButton (class 708, a stamp) and PanelChangeListView (709, a
// list view): the keyboard's buttons that switch its input panel. A tap
// changes the keyboard to the button's panel; with the option key it shows
// (or hides) the list window of the panels, with the button's panel
// selected, and a touched row of that list is the panel the button then
// shows and changes to.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kPanelChangeButtonClass{708};
inline constexpr ClassNumber kPanelChangeListViewClass{709};

uint16_t PanelChangeButton_PanelNumber(RAMReference button);
RAMReference PanelChangeButton_Keyboard(RAMReference button);
RAMReference PanelChangeButton_ListWindow(RAMReference button);
// Stores the number, shows the image of that panel of the keyboard,
// records it as the keyboard's native panel when that panel is one, and
// changes the keyboard to it.
void PanelChangeButton_SetPanelNumber(RAMReference button, uint32_t number);
void PanelChangeButton_Tap(RAMReference button, RAMReference touchInput);
void PanelChangeListView_TouchedObject(RAMReference list, uint32_t row);

void EnterPanelChangeButtonRoutines();
