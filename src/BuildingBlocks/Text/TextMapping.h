// TextMapping (191): fills the placeholders of texts. A placeholder is a
// name between slashes, "/name/", where the name is a whole line of the
// mapping's patternNames (line n names value n); "//" stands for one slash,
// and a slash pair naming no line is left as it is. The values are the lines
// of patternValues, set by ReplaceLine before a mapping and dropped by every
// MapAndMarkText, so a mapping is filled and used once per message;
// subclasses compute their values in ValueFromIndex instead.
//
// GenerateMessage fills the numbered placeholders "/1/" to "/4/" of a
// template line (line 0: the whole template) with up to four parameter
// texts. A short plain message (a line of fewer than 256 characters and no
// styled parameter) is built in one buffer of 256 characters without
// intermediate texts, leaving other slash pairs as they are; a longer or
// styled one goes through iGeneralTextMapping (names "1" to "12"), which
// also removes the placeholders of the numbers it was not given and keeps
// each value in the style of its placeholder.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

inline constexpr ClassNumber kTextMappingClass{191};
inline constexpr uint32_t kTextMappingFixedWords = 2;  // patternNames, patternValues

// ReplaceLine and MapText are numbered where the system object sends them
// (Runtime/System/SystemServices.h).
inline constexpr OperationNumber kTextMappingReplaceLineOperation{0xfe1};
inline constexpr OperationNumber kTextMappingMapTextOperation{0x59};
inline constexpr OperationNumber kValueFromIndexOperation{0x1f99};          // provisional
inline constexpr OperationNumber kMapAndMarkTextOperation{0x1f9b};          // provisional
inline constexpr IntrinsicNumber kGenerateSimpleMessageIntrinsic{0x15d};    // provisional
inline constexpr IntrinsicNumber kGenerateMessageIntrinsic{0x197};          // provisional

// The general mapping of the slow path (nil until made).
extern RAMReference iGeneralTextMapping;

bool TextMapping_MapText(RAMReference self, RAMReference text, RAMReference parameter);
bool TextMapping_MapAndMarkText(RAMReference self, RAMReference text, RAMReference parameter, RAMReference markStyle);
RAMReference TextMapping_ValueFromIndex(RAMReference self, RAMReference parameter, uint32_t index);
void TextMapping_ReplaceLine(RAMReference self, uint32_t line, RAMReference text);

// The line (from 1) of the text that is exactly the characters, or 0.
uint32_t FindIdenticalLine(RAMReference lines, const std::u16string& characters);

RAMReference GenerateMessage(RAMReference templateText, uint32_t line, RAMReference p1, RAMReference p2,
                             RAMReference p3, RAMReference p4);
RAMReference GenerateSimpleMessage(RAMReference templateText, RAMReference p1);
// The slow path alone: the template line mapped through iGeneralTextMapping.
RAMReference GenerateMessageThroughMapping(RAMReference templateText, uint32_t line, const RAMReference (&parameters)[4]);

// A new mapping in the current cluster with the names, one per line.
RAMReference NewTextMapping(const char16_t* names);
// The same of a subclass that computes its values.
RAMReference NewTextMappingOfClass(ClassNumber mappingClass, const char16_t* names);
// Makes iGeneralTextMapping ("1" to "12").
void MakeGeneralTextMapping();

std::span<const SystemMethod> TextMappingOperations();
void InstallTextMappingRoutines();
void EnterTextMappingIntrinsics(IntrinsicTable table);
