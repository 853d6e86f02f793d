// Texts as characters for the code below the text layer (the numerals, the
// indexed collections) and for the text layer itself: a text object's
// characters read through the text layer, and a new text made of
// characters. Both go by the text layer's intrinsic numbers.
#pragma once

#include <string>

#include "Underpinnings/ObjectFramework/References.h"

// The characters of the text; empty for nil and for a text without any.
std::u16string TextCharacters(RAMReference text);
// A new text of the characters (nil when the text layer makes none).
RAMReference NewTextOfCharacters(const std::u16string& characters);
// Whether `line` is one of the lines of `lines` (separated by line feeds),
// exactly.
bool HasLine(const std::u16string& lines, const std::u16string& line);
