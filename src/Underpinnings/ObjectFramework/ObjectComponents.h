// Walks over an object's words by their declared formats that concern a
// RAM copy of a ROM object: the ROM stores references and component
// numbers relative to its volume, the copy holds usable ones. These walks
// make a fresh copy usable and tell whether a copy still says what the ROM
// object says.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

// Whether the RAM shadow holds exactly what the ROM object holds, once the
// ROM object's volume-relative words are made usable. `rom` is the ROM
// object's fast or slow locator. The shadow's class gives the formats.
bool ShadowEqualsROM(RAMReference shadow, RAMReference rom);
// The same, given the fields of both (the ROM fields inside a ROM volume's
// heap, which gives the translation).
bool ShadowEqualsROMFields(RAMReference shadow, Address shadowFields, Address romFields);

// Rewrites every volume-relative word of a fresh copy of a ROM object into
// its usable form: `object` is the object whose locator now leads to the
// copy at `copyFields`, `romFields` the ROM object's fields. Words that are
// 0, non-negative or of a format that holds no component stay.
void MakeROMReferencesUsable(RAMReference object, Address romFields, Address copyFields);
