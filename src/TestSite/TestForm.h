// TestForm: the form of a test card. Its fields, in order: titleField (the
// text field showing the card's name) and testListView (the list of the
// suite's tests). Showing it writes the enclosing card's name into the
// title field.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TestForm.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestFormClass = TestForm_;  // provisional

// Replaces the title field's text with the name of the card the form lies
// on; a form without a card, a card without a name or a title field that
// holds no text is left as it is.
void TestForm_ShowCardName(RAMReference self);

void InstallTestFormRoutines();
