// HasButtonInTitleBar (class 1997): a mixin of titled windows that puts one
// labelled push button into the title bar, buttonWidth wide and ending
// closeBoxMargin left of the bar's right end. While the button shows, it is
// drawn (its name inside its border) and a tap on it plays the window's
// sound and sends buttonOperation, by number, to buttonTarget.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kHasButtonInTitleBarClass{1997};

Box HasButtonInTitleBar_ButtonBox(RAMReference window);
bool HasButtonInTitleBar_ButtonIsShowing(RAMReference window);
void HasButtonInTitleBar_SetButtonIsShowing(RAMReference window, bool showing);
void HasButtonInTitleBar_Draw(RAMReference window);
void HasButtonInTitleBar_Tap(RAMReference window, RAMReference touchInput);

std::span<const SystemMethod> HasButtonInTitleBarOperations();
void EnterHasButtonInTitleBarRoutines();
