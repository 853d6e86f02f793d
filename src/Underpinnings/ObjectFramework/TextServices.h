// What the object runtime asks of text objects, which the text layer
// implements: each is sent to the text (or, for IsTextIdentical, called by
// its intrinsic number). A nil text has no characters and copies to nil,
// without anything being sent.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kCopyLineOperation{0xfe0};
inline constexpr OperationNumber kHasCharactersOperation{0xfe7};
inline constexpr OperationNumber kTextLengthOperation{0x102e};
inline constexpr IntrinsicNumber kIsTextIdenticalIntrinsic{0x156};
// The text styles of the text editing layer: texts keep them in their style
// runs and fonts read them.
inline constexpr ClassNumber kTextStyleClass{29};

bool TextHasCharacters(RAMReference text);
uint32_t TextLength(RAMReference text);
// The same reference (nil with nil included) is identical; nil and a text
// are not; two texts are compared by the text layer.
bool TextsIdentical(RAMReference a, RAMReference b);
RAMReference CopyOfText(RAMReference text);
// A new text of line `line` (from 1).
RAMReference CopyLineOfText(RAMReference text, uint32_t line);
