// The rows the inspector shows of an object: three header rows about the
// object itself, every fixed field in layout order, then the elements and
// left-over bytes of its extra part; and the text a row's value is shown as.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// One row: the class (1 for the header rows, the declaring class for a
// fixed field, 0 for the extra part), the value's bytes (copied; null for
// the state row), its size in bits, its field type code, its name, a
// ready-made value text (the state row's) and the caller's parameter.
// Non-zero stops the walk.
using InspectorRowFunction = uint32_t (*)(ClassNumber classNumber, const uint8_t* value, uint32_t sizeInBits,
                                          uint32_t type, RAMReference name, RAMReference valueText, void* parameter);

uint32_t EachInspectorField(RAMReference object, InspectorRowFunction function, void* parameter);
uint32_t EachExtraInspectorField(RAMReference object, InspectorRowFunction function, void* parameter);

// "transient", "uncommitted" and the like, with ", shared", ", observed",
// ", purgeable" as they apply.
RAMReference ObjectStateText(RAMReference object);

// A row's value as the inspector shows it: the ready text alone for a row
// without bytes; references and numbers as 8 hex digits when asked;
// otherwise the formatted value, or "$" and the raw bytes in words; any
// comment and ready text after " * ".
RAMReference InspectorValueText(RAMReference target, const uint8_t* value, uint32_t sizeInBits, uint32_t type,
                                RAMReference readyText, bool hexadecimal);
// How the inspector names an object in a value: its dump name, and
// " (scripted)" for an object of a scripted class.
RAMReference InspectorObjectName(RAMReference object, RAMReference owner);
