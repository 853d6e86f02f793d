// MappedText (470, a Text): a source text kept with its mapped form. The
// mapped text owns a copy of the source (originalText) and the copy that
// its mapping filled in (mappedText); RemapText makes the mapped copy again
// from the source, giving up the one before, and Info answers the mapped
// copy.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kMappedTextClass{470};
// originalText, mappedText, textMapping, textMappingParameter.
inline constexpr uint32_t kMappedTextFixedWords = 4;

inline constexpr OperationNumber kTextMappingParameterOperation{0x1f70};     // provisional
inline constexpr OperationNumber kSetTextMappingParameterOperation{0x1f71};  // provisional
inline constexpr OperationNumber kDestroyKeepOriginalOperation{0x1f72};      // provisional
inline constexpr OperationNumber kRemapTextOperation{0x1f73};                // provisional
inline constexpr OperationNumber kMappedTextInfoOperation{0x1f74};           // provisional

// Init's argument.
struct NewMappedTextParameters {
  RAMReference originalText;
  RAMReference textMapping;
  RAMReference textMappingParameter;
};

RAMReference NewMappedText(RAMReference original, RAMReference mapping, RAMReference parameter);
void MappedText_RemapText(RAMReference self);
RAMReference MappedText_Info(RAMReference self);
// Destroys the mapped text and hands its source copy to the caller.
RAMReference MappedText_DestroyKeepOriginal(RAMReference self);

// MappedText's own operations; Text's follow from the superclass.
std::span<const SystemMethod> MappedTextOperations();
void InstallMappedTextRoutines();
