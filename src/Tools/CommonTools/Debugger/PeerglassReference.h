// A 32-bit reference of the target and what it is: nil, an object
// reference (domestic or foreign: bits 31 and 0 set, low three bits 1 or
// 3), a handle (low three bits 4: the address of its locator's second
// word) or invalid. A domestic reference leads to its locator through the
// main ROM roster's page indirection table; a foreign one has no locator
// the library can find.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassTarget;
class PeerglassTextWriter;

enum class PeerglassReferenceClass { nil, domestic, foreign, handle, invalid };

PeerglassReferenceClass ClassOfReference(PeerglassUint32 reference);
const char* ReferenceClassText(PeerglassReferenceClass referenceClass);
// The address of the reference's locator, 0 when it has none (nil,
// foreign, invalid, or a domestic one whose page cannot be read).
PeerglassAddress LocatorAddressOf(PeerglassTarget& target, PeerglassUint32 reference);
// The class text, then the value unless it is 0 ("handle reference
// 0x00001004").
void WriteReferenceText(PeerglassTextWriter& out, PeerglassUint32 reference);
