// ViewableTextContainer (400, a TextContainer mixed into views): the view's
// data store is told when the view starts and stops showing it, and is open
// while the view draws off the screen (into a picture, say), so that it has
// its text then too. Each routine runs the view's own behaviour as the
// class `from` inherits it.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kViewableTextContainerClass{400};

void ViewableTextContainer_AboutToShow(RAMReference view, ClassNumber from);
void ViewableTextContainer_AboutToHide(RAMReference view, ClassNumber from);
ArgumentWord ViewableTextContainer_DrawWithLabel(RAMReference view, ClassNumber from, const ArgumentWords& arguments);
